/*
 * Sorts one frame's lights into flat vertex lists, kept apart by flicker. groupOf finds or makes
 * the entry of a flicker, and addQuad appends to whichever list it is given.
 */
#include "render/GridLights.h"

namespace render {

bool GridLights::Window::holds(int32_t cx, int32_t cy, int32_t cz) const {
    // Sums are taken in 64 bits, so x + size cannot overflow. The upper bound is exclusive: x 10
    // with size 64 holds 10 to 73.
    return int64_t(cx) >= x && int64_t(cx) < int64_t(x) + size && int64_t(cy) >= y && int64_t(cy) < int64_t(y) + size &&
           int64_t(cz) >= z && int64_t(cz) < int64_t(z) + depth;
}

void GridLights::clear() {
    all.clear();
    steady.clear();
    groups.clear();
    overflow = false;
}

GridLights::Group* GridLights::groupOf(double fadePower, double fadeSpeed, double offset) {
    for (Group& g : groups)
        if (g.fadePower == fadePower && g.fadeSpeed == fadeSpeed && g.offset == offset) return &g;
    if (groups.size() >= kMaxGroups) {
        overflow = true;
        return nullptr;
    }
    // Growing the vector can move earlier groups, so a returned pointer holds only until the next
    // new group or clear().
    Group& g = groups.emplace_back();
    g.fadePower = fadePower, g.fadeSpeed = fadeSpeed, g.offset = offset;
    return &g;
}

void GridLights::addQuad(std::vector<float>& to, int32_t x, int32_t y, int32_t z, double r, double g, double b) {
    const double corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    for (const auto& c : corners) {
        to.push_back(float(double(x) + c[0]));
        to.push_back(float(double(y) + c[1]));
        to.push_back(float(z));
        to.push_back(float(r));
        to.push_back(float(g));
        to.push_back(float(b));
    }
}

}  // namespace render
