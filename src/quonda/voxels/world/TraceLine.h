#pragma once

#include <cstdint>
#include <string_view>

namespace quonda::voxels::world {

// The prefix of this room's class names, which trace positions name.
constexpr std::string_view kPackage = "com.brellwick.quonda.voxels.world.";

// One console line through the trace output, with the source position of the class that
// reports it. Safe from worker threads (the output queues their lines).
void traceLine(std::string_view text, std::string_view className, std::string_view method, int32_t line);

}  // namespace quonda::voxels::world
