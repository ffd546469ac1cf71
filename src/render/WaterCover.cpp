/*
 * Tracks which 32-pixel tiles of a render target water can touch, so that drawing can be limited
 * to them. A frame starts with reset, which stores the size and matrix that addBox then uses to
 * project boxes onto tiles. keepMarked can later replace that estimate with the tiles a mark
 * buffer really holds. drawOver turns the result into scissor rectangles through rects, unless the
 * whole view counts as covered, a state that overrides the tiles.
 */
#include "render/WaterCover.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics4/Graphics.h"
#include "quonda/common/Bounds3D.h"

namespace render {

void WaterCover::reset(int32_t width, int32_t height, const double viewProjection[16]) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    // Rounds up so that a partial tile at the edge counts: a width of 100 gives (100 + 31) / 32 =
    // 4 columns, the last only 4 pixels wide.
    columns_ = (width_ + kTile - 1) / kTile;
    rows_ = (height_ + kTile - 1) / kTile;
    tiles_.assign(size_t(columns_) * size_t(rows_), 0);
    std::copy(viewProjection, viewProjection + 16, matrix_);
    all_ = false;
}

// Compares exactly, without a tolerance, so the smallest camera movement counts. A matrix
// containing NaN matches nothing, not even itself.
bool WaterCover::madeWith(const double viewProjection[16]) const {
    return std::equal(viewProjection, viewProjection + 16, matrix_);
}

// Projects the eight corners and marks every tile under their bounding rectangle. This may mark
// more than the box covers, but not less.
void WaterCover::addBox(const quonda::common::Bounds3D_Float& b) {
    if (all_) return;
    const double* e = matrix_;
    double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose min or max per axis: i = 5 takes max_x, min_y and max_z.
        const double x = (i & 1) ? b.max_x : b.min_x, y = (i & 2) ? b.max_y : b.min_y, z = (i & 4) ? b.max_z : b.min_z;
        // The matrix is stored by columns, so w comes from elements 3, 7, 11 and 15.
        const double w = e[3] * x + e[7] * y + e[11] * z + e[15];
        // A corner behind the camera (or on its plane) projects to no bounded rectangle.
        if (!std::isfinite(w) || !(w > 1e-6)) {
            all_ = true;
            return;
        }
        const double px = (e[0] * x + e[4] * y + e[8] * z + e[12]) / w;
        const double py = (e[1] * x + e[5] * y + e[9] * z + e[13]) / w;
        if (!std::isfinite(px) || !std::isfinite(py)) {
            all_ = true;
            return;
        }
        minX = std::min(minX, px), maxX = std::max(maxX, px);
        minY = std::min(minY, py), maxY = std::max(maxY, py);
    }
    // Must come before the clamping below, which would pull an off-screen box onto the edge tiles.
    // A box that only touches the edge is kept.
    if (maxX < -1 || minX > 1 || maxY < -1 || minY > 1) return;
    // To pixels, rows from the top, a pixel wider on every side for the rasteriser's rounding.
    const auto column = [&](double ndc) { return (std::clamp(ndc, -1.0, 1.0) + 1) * 0.5 * width_; };
    const auto row = [&](double ndc) { return (1 - std::clamp(ndc, -1.0, 1.0)) * 0.5 * height_; };
    // With a width of 640, a minX of 0 is pixel 320, widened to 319, so tile 319 / 32 = 9. At the
    // other end a maxX of 1 gives 641, held to 639, so tile 19.
    const int32_t c0 = std::max(0, int32_t(std::floor(column(minX))) - 1) / kTile;
    const int32_t c1 = std::min(width_ - 1, int32_t(std::ceil(column(maxX))) + 1) / kTile;
    // Rows run downwards while projected y runs upwards, so the top row comes from maxY and the
    // bottom one from minY.
    const int32_t r0 = std::max(0, int32_t(std::floor(row(maxY))) - 1) / kTile;
    const int32_t r1 = std::min(height_ - 1, int32_t(std::ceil(row(minY))) + 1) / kTile;
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c) tiles_[size_t(r) * size_t(columns_) + size_t(c)] = 1;
}

void WaterCover::keepMarked(int32_t width, int32_t height, const std::vector<uint16_t>& mark) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    columns_ = (width_ + kTile - 1) / kTile;
    rows_ = (height_ + kTile - 1) / kTile;
    // A mark of another size cannot be read by row and column, so everything is treated as covered
    // instead.
    all_ = mark.size() != size_t(width_) * size_t(height_);
    tiles_.assign(size_t(columns_) * size_t(rows_), 0);
    if (all_) return;
    for (int32_t y = 0; y < height_; ++y) {
        const uint16_t* row = mark.data() + size_t(y) * size_t(width_);
        // One pixel that differs from 0xFFFF is enough to mark its whole tile.
        for (int32_t x = 0; x < width_; ++x)
            if (row[x] != 0xFFFF) tiles_[size_t(y / kTile) * size_t(columns_) + size_t(x / kTile)] = 1;
    }
}

int32_t WaterCover::tileCount() const {
    if (all_) return columns_ * rows_;
    return int32_t(std::count(tiles_.begin(), tiles_.end(), uint8_t(1)));
}

// The rectangles do not overlap, so drawOver visits no pixel twice.
std::vector<WaterCover::Rect> WaterCover::rects() const {
    // Runs of covered tiles along each row; a run the same as one ending on the row above
    // lengthens that rectangle.
    std::vector<Rect> out;
    // Indices into out of the rectangles that reach the previous row and the current one. Indices
    // stay valid when out grows, where pointers would not.
    std::vector<size_t> open, next;
    for (int32_t r = 0; r < rows_; ++r) {
        next.clear();
        const uint8_t* row = tiles_.data() + size_t(r) * size_t(columns_);
        for (int32_t c = 0; c < columns_;) {
            if (!row[c]) {
                ++c;
                continue;
            }
            const int32_t start = c;
            while (c < columns_ && row[c]) ++c;
            // Widths and heights are cut at the target's edge, since the last tile may be partial.
            const int32_t x = start * kTile, w = std::min(c * kTile, width_) - x;
            const int32_t y = r * kTile, h = std::min(y + kTile, height_) - y;
            // Only a run with the same x and width continues a rectangle: tiles 1 and 2 covered on
            // rows 0 and 1 give {32, 0, 64, 32}, then a height of 64. A wider or narrower run
            // starts a new one.
            auto above = std::find_if(open.begin(), open.end(), [&](size_t i) {
                return out[i].x == x && out[i].width == w && out[i].y + out[i].height == y;
            });
            if (above != open.end()) {
                out[*above].height += h;
                next.push_back(*above);
            } else {
                out.push_back({x, y, w, h});
                next.push_back(out.size() - 1);
            }
        }
        open.swap(next);
    }
    return out;
}

void WaterCover::scissorTo(platform::graphics4::Graphics* g, const Rect& r) {
    g->scissor(r.x, r.y, r.width, r.height);
}

void WaterCover::unscissor(platform::graphics4::Graphics* g) {
    g->disableScissor();
}

}  // namespace render
