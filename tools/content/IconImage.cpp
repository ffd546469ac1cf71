#include "IconImage.h"

#include "IsoCube.h"

namespace content {

void IconImage::generate(const std::map<std::string, Canvas>& materials, OutputFolder& out) {
    Canvas icon(SIDE, SIDE);
    // A cube of size s spans s x s from its corner; a margin of an eighth all round.
    const float size = SIDE * 0.75f, corner = SIDE * 0.125f;
    IsoCube::draw(icon, corner, corner, size, materials.at("grass_top"), materials.at("grass_side"));
    out.png("ui/icon.png", icon);
}

}  // namespace content
