#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

// The light points of one frame's light grid on the CPU, as the one-cell quads the grid's
// point pass draws (four corners of "vPos" then "vColor", three floats each). `all` holds
// every light at this frame's flicker, as one grid takes them; the same lights also stand
// apart, the steady ones in `steady` and each flicker (lights of one depth, speed and
// phase dim together) in a group at its full colour with the factor it has this frame.
// The grid is linear in its lights, so the steady part and each group can be spread once
// and summed with the factors every frame.
class GridLights {
public:
    static constexpr int32_t kFloatsPerQuad = 24;
    // Flickers kept apart at most; the lights of any more are only in `all`.
    static constexpr size_t kMaxGroups = 3;

    // The cells the grid covers; quads of other cells would be clipped and are left out.
    struct Window {
        int32_t x = 0, y = 0, z = 0, size = 0, depth = 0;
        bool holds(int32_t cx, int32_t cy, int32_t cz) const;
    };
    struct Group {
        double fadePower = 0, fadeSpeed = 0, offset = 0;
        double factor = 1;
        std::vector<float> quads;
    };

    std::vector<float> all, steady;
    std::vector<Group> groups;
    // More flickers than kMaxGroups were met.
    bool overflow = false;

    void clear();
    // The group of a flicker, made on first need; null past kMaxGroups.
    Group* groupOf(double fadePower, double fadeSpeed, double offset);
    // Appends one quad of the cell with that colour to a list.
    static void addQuad(std::vector<float>& to, int32_t x, int32_t y, int32_t z, double r, double g, double b);
};

}  // namespace render
