#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {
class BytesInput;
class BytesOutput;
}  // namespace quonda::common

namespace quonda::display {
class Rectangle2D;
}

namespace quonda::controls {

// A bindable input (keyboard key, mouse button, pad button, pad axis direction) as the
// binding tables and the glyph views see it. Keys compare by value: hashCode groups them
// and equals tells them apart, so a key made from an input event finds its binding.
class Key : public rt::RefObj {
    RT_CLASS(Key)
public:
    // builder: a tile builder that the glyph's parts are added to.
    virtual void draw(const rt::Dynamic& builder) = 0;
    virtual rt::Ref<display::Rectangle2D> getBounds() = 0;
    virtual void save(common::BytesOutput& output) = 0;
    virtual void load(common::BytesInput& input) = 0;
    virtual int32_t hashCode() = 0;
    virtual bool equals(const rt::Dynamic& other) = 0;
    virtual rt::Dynamic createDisplay(int32_t type) = 0;
};

}  // namespace quonda::controls
