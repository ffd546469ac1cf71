#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace quonda::common {

// An on-screen keyboard layout: how each named key is shown, read from a layout file.
class Keyboard : public rt::RefObj {
    RT_CLASS(Keyboard)
public:
    static constexpr int32_t TYPE_SMALL = 0;
    static constexpr int32_t TYPE_MEDIUM = 1;
    static constexpr int32_t TYPE_LARGE = 2;

    // Key name -> Key.
    rt::Dynamic keys;

    // Reads every direct "key" child of the layout's root element that has a "name"; a
    // later key of the same name replaces an earlier one.
    explicit Keyboard(const rt::Ref<platform::Xml>& element);
};

}  // namespace quonda::common
