#pragma once

#include <cstdint>
#include <vector>

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}
namespace platform::graphics4 {
class Graphics;
}

namespace render {

// The part of a view that the water surfaces of a frame can reach, kept as tiles of the
// target: the water passes that leave every other pixel as it was are drawn on these
// tiles alone. A software rasteriser pays for each pixel a full-screen pass visits, even
// for one whose program discards at once.
class WaterCover {
public:
    static constexpr int32_t kTile = 32;
    // Inputs that no box can bound (a camera inside a box, a corner at infinity) cover it all.
    void reset(int32_t width, int32_t height, const double viewProjection[16]);
    void addBox(const quonda::common::Bounds3D_Float& box);
    void addAll() { all_ = true; }
    // Only the tiles holding a pixel of the mark (a depth of width x height, rows from the
    // top) other than the clear value: what the boxes reached before is given up.
    void keepMarked(int32_t width, int32_t height, const std::vector<uint16_t>& mark);
    // The matrix the boxes were projected with, to tell a camera moved since.
    bool madeWith(const double viewProjection[16]) const;
    bool all() const { return all_; }
    int32_t tileCount() const;

    // Scissors g to each rectangle of covered tiles in turn and calls draw() for it; one
    // call without a scissor when everything is covered, none when nothing is.
    template <typename Draw>
    void drawOver(platform::graphics4::Graphics* g, Draw&& draw) const {
        if (all_) {
            draw();
            return;
        }
        for (const Rect& r : rects()) {
            scissorTo(g, r);
            draw();
        }
        unscissor(g);
    }

private:
    struct Rect {
        int32_t x, y, width, height;
    };
    std::vector<Rect> rects() const;
    static void scissorTo(platform::graphics4::Graphics* g, const Rect& r);
    static void unscissor(platform::graphics4::Graphics* g);

    int32_t width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
    bool all_ = true;
    double matrix_[16] = {};
    std::vector<uint8_t> tiles_;
};

}  // namespace render
