#include "world/UniformRandom.h"

#include <random>

namespace world {

namespace {

std::function<double()>& uniformSource() {
    static std::function<double()> source;
    return source;
}

}  // namespace

double UniformRandom::next() {
    if (const auto& s = uniformSource()) {
        const double v = s();
        // A replaced source may not leave [0, 1): picks index lists with it.
        return v >= 0 && v < 1 ? v : 0;
    }
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

void UniformRandom::set(std::function<double()> source) {
    uniformSource() = std::move(source);
}

}  // namespace world
