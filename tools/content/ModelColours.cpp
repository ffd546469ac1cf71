/*
 * Paints one square for each palette colour and saves the sheet as a PNG.
 */
#include "ModelColours.h"

#include "quonda/voxels/world/ModelPalette.h"

namespace content {

void ModelColours::generate(OutputFolder& out) {
    using quonda::voxels::world::ModelPalette;
    constexpr int cell = ModelPalette::CELL_PIXELS;
    Canvas picture(ModelPalette::SIDE * cell, ModelPalette::SIDE * cell);
    for (int i = 0; i < ModelPalette::COUNT; ++i) {
        // Cells fill row by row from the top left, so index SIDE starts the second row.
        const int x = i % ModelPalette::SIDE * cell, y = i / ModelPalette::SIDE * cell;
        picture.fillRect(x, y, x + cell, y + cell, rgb(ModelPalette::COLORS[size_t(i)]));
    }
    out.png("core/images/models.png", picture);
}

}  // namespace content
