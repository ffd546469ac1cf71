/*
 * Draws from the first source available: the replacement given to set, then the run's seeded draw,
 * then one engine seeded from the system.
 */
#include "world/base/UniformRandom.h"

#include <random>

#include "quonda/common/RunSeed.h"

namespace world {

namespace {

std::function<double()>& uniformSource() {
    static std::function<double()> source;
    return source;
}

}  // namespace

double UniformRandom::next() {
    if (const auto& s = uniformSource()) {
        // NaN fails both comparisons below, so it becomes 0 just as 1.0 does.
        const double v = s();
        // A replaced source may not leave [0, 1): picks index lists with it.
        return v >= 0 && v < 1 ? v : 0;
    }
    if (const auto seeded = quonda::common::RunSeed::draw(quonda::common::RunSeed::Source::World)) return *seeded;
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

void UniformRandom::set(std::function<double()> source) {
    uniformSource() = std::move(source);
}

}  // namespace world
