#pragma once

#include <cstdint>

namespace content {

// Seeded noise that tiles: every function takes a period in lattice cells and repeats
// after it, so textures made from it wrap without a seam. Built on integer hashing with
// wrapping arithmetic, so one seed gives the same numbers on every run and machine.
class Noise {
public:
    explicit Noise(uint32_t seed) : seed_(seed) {}

    // A hash of the lattice point, from 0 (inclusive) to 1 (exclusive).
    double hash(int32_t x, int32_t y) const;
    // Smoothly interpolated lattice noise at (x, y) in cell units, from 0 to 1; the lattice
    // repeats every `period` cells in both directions.
    double value(double x, double y, int32_t period) const;
    // Octaves of value noise, each of twice the frequency and `gain` times the weight of the
    // one before, scaled back to 0 to 1.
    double fbm(double x, double y, int32_t period, int octaves, double gain = 0.5) const;

private:
    uint32_t seed_;
};

}  // namespace content
