#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::display {

// A rectangle by corner and size whose four values may be of any kind (whole pixel
// numbers for scissors, integers for screen regions). Stored without conversion.
class Rectangle : public rt::RefObj {
    RT_CLASS(Rectangle)
public:
    rt::Dynamic x, y, width, height;

    Rectangle(rt::Dynamic x = {}, rt::Dynamic y = {}, rt::Dynamic width = {}, rt::Dynamic height = {});

    void setPos(rt::Dynamic x, rt::Dynamic y);
    void setSize(rt::Dynamic width, rt::Dynamic height);
    void set(rt::Dynamic x, rt::Dynamic y, rt::Dynamic width, rt::Dynamic height);
    bool equals(const Rectangle* r) const;
    bool equalsVal(const rt::Dynamic& x, const rt::Dynamic& y, const rt::Dynamic& width,
                   const rt::Dynamic& height) const;
    rt::String toString() const;
};

}  // namespace quonda::display
