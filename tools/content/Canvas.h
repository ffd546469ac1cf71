#pragma once

#include <functional>
#include <vector>

#include "platform/Pixels.h"

namespace content {

// A colour with straight (not premultiplied) alpha, every channel from 0 to 1.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

// Builds a colour from 0xRRGGBB and an alpha.
Rgba rgb(unsigned hex, float alpha = 1.0f);
// a + (b - a) * t on every channel.
Rgba mix(const Rgba& a, const Rgba& b, float t);
// The colour with its red, green and blue multiplied by f (alpha kept).
Rgba shade(const Rgba& c, float f);

// A picture being drawn in floating point, turned into 8-bit pixels once at the end so that
// layered drawing does not round at every step. Shapes are given as distance functions and
// drawn with one pixel of anti-aliasing, which keeps every generated picture free of
// staircase edges without supersampling.
class Canvas {
public:
    Canvas(int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }

    // The pixel at (x, y); coordinates must lie inside.
    Rgba& at(int x, int y) { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    const Rgba& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    // Writes the pixel, replacing it; outside the canvas nothing happens.
    void set(int x, int y, const Rgba& c);
    // Lays c over the pixel, its alpha scaled by coverage; outside the canvas nothing happens.
    void blend(int x, int y, const Rgba& c, float coverage = 1.0f);

    // Fills the pixels of [x0, x1) x [y0, y1) with c, replacing them.
    void fillRect(int x0, int y0, int x1, int y1, const Rgba& c);
    // Lays c over every pixel whose centre is inside the shape: distance gives the signed
    // distance from a point to the shape's edge (negative inside); only pixels of the box
    // [x0, x1) x [y0, y1) are visited.
    void fillShape(int x0, int y0, int x1, int y1, const std::function<float(float, float)>& distance, const Rgba& c);
    void fillCircle(float cx, float cy, float radius, const Rgba& c);
    void fillRoundRect(float x, float y, float w, float h, float radius, const Rgba& c);
    // A stroke of the given width with round ends.
    void drawLine(float x0, float y0, float x1, float y1, float width, const Rgba& c);
    // A closed polygon of (x, y) pairs, filled by the even-odd rule at 4 x 4 samples a pixel.
    void fillPolygon(const std::vector<float>& points, const Rgba& c);
    // Lays the whole of src over this canvas with its top-left corner at (x, y).
    void draw(const Canvas& src, int x, int y);

    // The canvas as 8-bit RGBA, each channel rounded to the nearest step.
    platform::Pixels toPixels() const;

private:
    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

}  // namespace content
