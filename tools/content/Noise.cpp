/*
 * Turns a seed and integer lattice points into repeatable numbers: hash scrambles one point, value
 * blends the four corners around a position, and fbm sums value at rising frequencies. Wrapping
 * the corner cells is what makes the results tile.
 */
#include "Noise.h"

#include <cmath>

namespace content {

namespace {

uint32_t mixBits(uint32_t h) {
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// The remainder of a negative number is negative or zero, so -1 with period 4 is lifted to 3. A
// period of 0 or less turns wrapping off.
int32_t wrapCell(int32_t v, int32_t period) {
    if (period <= 0) return v;
    const int32_t m = v % period;
    return m < 0 ? m + period : m;
}

double smooth(double t) {
    return t * t * (3 - 2 * t);
}

}  // namespace

double Noise::hash(int32_t x, int32_t y) const {
    const uint32_t h =
        mixBits(seed_ ^ mixBits(static_cast<uint32_t>(x) * 0x9E3779B1u + mixBits(static_cast<uint32_t>(y))));
    return h / 4294967296.0;
}

double Noise::value(double x, double y, int32_t period) const {
    const double fx = std::floor(x), fy = std::floor(y);
    const int32_t x0 = static_cast<int32_t>(fx), y0 = static_cast<int32_t>(fy);
    const double tx = smooth(x - fx), ty = smooth(y - fy);
    // At x 3.5 with period 4 the corners are cells 3 and 0, which joins the edges.
    const int32_t ax = wrapCell(x0, period), bx = wrapCell(x0 + 1, period);
    const int32_t ay = wrapCell(y0, period), by = wrapCell(y0 + 1, period);
    const double top = hash(ax, ay) + (hash(bx, ay) - hash(ax, ay)) * tx;
    const double bottom = hash(ax, by) + (hash(bx, by) - hash(ax, by)) * tx;
    return top + (bottom - top) * ty;
}

double Noise::fbm(double x, double y, int32_t period, int octaves, double gain) const {
    double sum = 0, weight = 1, total = 0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave hashes with its own offset so that octaves do not line up.
        sum += weight * value(x + i * 17, y + i * 31, period);
        total += weight;
        weight *= gain;
        // The period doubles with the coordinates, so the tile keeps its size.
        x *= 2, y *= 2, period *= 2;
    }
    return total > 0 ? sum / total : 0;
}

}  // namespace content
