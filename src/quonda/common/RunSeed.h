#pragma once

#include <cstdint>
#include <optional>

namespace quonda::common {

// The seed a run of the program was given (--seed). While one is set, every random source
// of the run draws from a stream of its own derived from it, so a scripted run repeats;
// without one each source starts from the clock or the device as before.
class RunSeed {
public:
    // Each source keeps its own stream, so a draw of one never shifts another's values.
    enum class Source { Math, General, Create, World, Count };

    // Restarts every stream from the seed; no seed turns seeding off again.
    static void set(std::optional<uint64_t> seed);
    // The next uniform draw in [0, 1) of the source's stream, or nothing without a seed.
    static std::optional<double> draw(Source source);
};

}  // namespace quonda::common
