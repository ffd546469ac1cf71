/*
 * Keeps one 64-bit Mersenne Twister per random source, all derived from a single run seed. set
 * reseeds them under a lock before raising a flag; draw tests that flag first and returns nothing
 * without a seed, which leaves the caller to its own fallback, such as the clock in
 * Random::create.
 */
#include "quonda/common/RunSeed.h"

#include <array>
#include <atomic>
#include <mutex>
#include <random>

namespace quonda::common {

namespace {

struct SeedStreams {
    std::mutex lock;
    std::array<std::mt19937_64, size_t(RunSeed::Source::Count)> engines;
};

SeedStreams& seedStreams() {
    static SeedStreams s;
    return s;
}

// Read without the lock on every unseeded draw, which is the common case.
std::atomic<bool> runSeeded{false};

}  // namespace

void RunSeed::set(std::optional<uint64_t> seed) {
    SeedStreams& s = seedStreams();
    std::lock_guard<std::mutex> guard(s.lock);
    if (seed) {
        for (size_t i = 0; i < s.engines.size(); ++i) {
            // seed_seq keeps 32 bits of each value, hence the split seed. The index makes the
            // streams differ, so reordering Source would change which stream a source gets.
            std::seed_seq sequence{uint32_t(*seed), uint32_t(*seed >> 32), uint32_t(i)};
            s.engines[i].seed(sequence);
        }
    }
    // Without a seed the engines stay as they are and only the flag drops.
    runSeeded.store(seed.has_value());
}

std::optional<double> RunSeed::draw(Source source) {
    // Relaxed order is enough because the engines themselves are only touched under the lock.
    // Count is the array's size, so refusing it and anything above keeps the index in range.
    if (!runSeeded.load(std::memory_order_relaxed) || source >= Source::Count) return std::nullopt;
    SeedStreams& s = seedStreams();
    std::lock_guard<std::mutex> guard(s.lock);
    return std::uniform_real_distribution<double>(0.0, 1.0)(s.engines[size_t(source)]);
}

}  // namespace quonda::common
