#include "runtime/FreshSeed.h"

#include <sys/random.h>

#include <chrono>

namespace rt {

uint64_t freshSeed() noexcept {
    uint64_t seed = 0;
    if (getrandom(&seed, sizeof seed, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof seed)) return seed;
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<uint64_t>(ticks) * 0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(&seed);
}

}  // namespace rt
