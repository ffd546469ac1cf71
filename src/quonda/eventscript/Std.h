#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::eventscript {

// The standard conversions and type tests scripts receive as "Std". A type is a class
// value; a value is of a class when it is an instance of it or of a class derived from it,
// or, for the classes of built-in values ("Int", "String", "StringMap"...), of that kind.
class Std : public rt::RefObj {
    RT_CLASS(Std)
public:
    static bool is(const rt::Dynamic& v, const rt::Dynamic& type);
    // Truncation toward zero through the checked conversion.
    static int32_t toInt(double x);
    static rt::String string(const rt::Dynamic& v);
    // 0 to max - 1; 0 when max is 1 or less.
    static int32_t random(int32_t max);
    static rt::Dynamic downcast(const rt::Dynamic& v, const rt::Dynamic& type);
    // The integer reading of a text, or null when it holds none.
    static rt::Dynamic parseInt(const rt::String& text);
    static double parseFloat(const rt::String& text);

private:
    Std() = default;
};

}  // namespace quonda::eventscript
