#pragma once

#include <cstdint>
#include <string_view>

namespace world {

// One console line through the trace output, with the source position of the world class
// that reports it.
class WorldTrace {
public:
    WorldTrace() = delete;
    static void say(std::string_view text, std::string_view className, std::string_view method, int32_t line);
};

}  // namespace world
