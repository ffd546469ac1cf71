#pragma once

#include <cstdint>
#include <string_view>

namespace quonda::voxels::world {

// One console line through the trace output, with the source position of the class that
// reports it. Safe from worker threads (the output queues their lines).
void traceLine(std::string_view text, std::string_view className, std::string_view method, int32_t line);

}  // namespace quonda::voxels::world
