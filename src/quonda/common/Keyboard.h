#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace quonda::common {

class Key;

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

    // The key of that name; a name the layout lacks gets a placeholder showing "?" and the
    // name, kept so that later requests return the same key.
    rt::Ref<Key> getKey(const rt::String& name);
    // A small key showing "?" and the name, without icon.
    static rt::Ref<Key> placeholder(const rt::String& name);
};

}  // namespace quonda::common
