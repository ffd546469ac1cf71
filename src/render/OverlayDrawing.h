#pragma once

#include <cstdint>
#include <string_view>

#include "platform/Image.h"
#include "runtime/Dynamic.h"
#include "runtime/Ref.h"

namespace platform::graphics4 {
class Graphics;
}
namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}
namespace quonda::display {
class ColorTransform;
}
namespace quonda::renderer {
class Camera;
class ColorMatrix;
class Mat4;
}  // namespace quonda::renderer
namespace quonda::renderer::shader {
class Shader;
}

namespace render {

// What the three kinds of overlay share when they draw: the scratch matrix and box, the
// colour matrix rebuilt after a change, and the look-up of a tile cell in its sheet. None
// of it allocates, so a frame of many overlays costs no heap traffic.
class OverlayDrawing {
public:
    OverlayDrawing() = delete;

    // One cell of a tile sheet: the sheet's image and the cell as offset and size in
    // texture fractions.
    struct Cell {
        rt::Ref<platform::Image> image;  // held: the sheet's own code may replace it
        double crop[4] = {0, 0, 0, 0};
    };

    // The shared scratch matrix loaded with a model matrix of 16 elements in the matrix
    // convention (translation in 12, 13, 14).
    static quonda::renderer::Mat4& model(const double* m);
    // Sets "transform" to camera × the model matrix the scratch matrix holds.
    static void setTransform(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader,
                             quonda::renderer::Camera* camera);
    static void setTransform(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader,
                             quonda::renderer::Camera* camera, const double* m) {
        model(m);
        setTransform(g, shader, camera);
    }
    // Rebuilds the colour matrix when the transform changed since, then sets
    // "colorTransform" from it.
    static void setColor(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader,
                         quonda::display::ColorTransform* color, quonda::renderer::ColorMatrix* matrix, bool& dirty);
    static void setVector(platform::graphics4::Graphics* g, quonda::renderer::shader::Shader* shader, int which,
                          double x, double y, double z, double w);
    static constexpr int EMIT = 0, CROP = 1;

    // The shared scratch box set to its empty start (100000 up to -100000 on every axis).
    static quonda::common::Bounds3D_Float& startBox();
    static void grow(quonda::common::Bounds3D_Float& box, double x, double y, double z);

    // The cell (tile.x + dx, tile.y + dy) of the tile's sheet. False, with the reason, when
    // the tile, its sheet or the sheet's image is missing or the sheet has no rectangle for
    // that cell: tiles come from mods and scripts.
    static bool tileCell(const rt::Dynamic& tile, int32_t dx, int32_t dy, Cell& out, std::string_view& why);
    // The matrix that carries a point of the body of `object` (its field "body") to world
    // space: the body's rotation, then its position. False when there is no body.
    static bool bodyMatrix(const rt::Dynamic& object, double* m);
    // One "WARNING: " line per overlay: warned is the overlay's own flag.
    static void warnOnce(bool& warned, std::string_view what, std::string_view why);
};

}  // namespace render
