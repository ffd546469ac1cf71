/*
 * Derives the position's file and class from the bare class name: Area becomes world/Area.cpp and
 * world.Area, whatever file the caller really lives in.
 */
#include "world/base/WorldTrace.h"

#include <string>

#include "quonda/common/TraceOutput.h"

namespace world {

void WorldTrace::say(std::string_view text, std::string_view className, std::string_view method, int32_t line) {
    const std::string file = "world/" + std::string(className) + ".cpp";
    const std::string cls = "world." + std::string(className);
    quonda::common::TraceOutput::trace(rt::Dynamic(std::string(text)),
                                       quonda::common::TraceOutput::position(file, line, cls, method));
}

}  // namespace world
