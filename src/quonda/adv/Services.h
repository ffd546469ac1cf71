#pragma once

#include <initializer_list>
#include <string_view>

#include "runtime/Dynamic.h"

namespace quonda::adv {

// Reaches a registered class's statics by its full name. The application base and the
// screens above it still reach some subsystems (sound, controls, pointer input, text,
// tiles) this way, although each is a lower sub-folder or layer they may include: those
// calls are to become calls through the type. A missing class or member reads as null and
// its operation does nothing, so a misspelt name fails silently; scripts/check-layers
// refuses new calls outside its allow-list.
class Services {
public:
    Services() = delete;

    // The class value registered under the name, or null.
    static rt::Dynamic classValue(std::string_view name);
    // A static member's value, or null when the class or the member is missing.
    static rt::Dynamic readStatic(std::string_view className, std::string_view member);
    static void writeStatic(std::string_view className, std::string_view member, const rt::Dynamic& value);
    // Calls a static operation; null when the class or the operation is missing.
    static rt::Dynamic callStatic(std::string_view className, std::string_view member,
                                  std::initializer_list<rt::Dynamic> args = {});
};

}  // namespace quonda::adv
