#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace quonda::common {

// One key of an on-screen keyboard layout: its size class, caption and icon.
class Key : public rt::RefObj {
    RT_CLASS(Key)
public:
    int32_t type = 0;
    rt::String text;
    rt::Dynamic icon;  // a text, or null

    Key(int32_t type = 0, const rt::String& text = rt::String(), const rt::Dynamic& icon = rt::Dynamic());

    // Reads a layout's key element: "type" (exactly "medium" or "large", else small), the
    // first child node's text as caption, and "icon".
    static rt::Ref<Key> load(const rt::Ref<platform::Xml>& element);
};

}  // namespace quonda::common
