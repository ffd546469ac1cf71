#include "quonda/voxels/world/TraceLine.h"

#include <string>

#include "quonda/common/TraceOutput.h"

namespace quonda::voxels::world {

void traceLine(std::string_view text, std::string_view className, std::string_view method, int32_t line) {
    // Positions name the class's source file, as the runtime's own traces do.
    const std::string file = "quonda/voxels/world/" + std::string(className) + ".cpp";
    const std::string cls = std::string(kPackage) + std::string(className);
    common::TraceOutput::trace(rt::Dynamic(std::string(text)), common::TraceOutput::position(file, line, cls, method));
}

}  // namespace quonda::voxels::world
