#pragma once

#include <initializer_list>
#include <string_view>

#include "runtime/Dynamic.h"

namespace quonda::adv {

// The application base reaches several subsystems (sound, controls, pointer input, text,
// tiles) that come later than it. It reaches them by their registered class names: a class
// that is not linked in yet reads as null and its operations do nothing, and the call
// starts working when the class lands, without a change here.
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
