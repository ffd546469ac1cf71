#pragma once

#include <functional>

namespace world {

// The one uniform source in [0, 1) of the water's tie-breaks, drawn generation seeds and tile
// spreading (not the seeded game generator): the run's seed when it has one. Tests replace it
// to pin the draws.
class UniformRandom {
public:
    static double next();
    // Replaces the source; an empty function restores the default one.
    static void set(std::function<double()> source);
};

}  // namespace world
