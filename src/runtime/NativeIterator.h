#pragma once

#include <vector>

#include "runtime/Dynamic.h"

namespace rt {

// What every iterator class of the engine answers to C++, beside the hasNext and next that
// scripts call on it: C++ walks an iterator it made by type. A class implements it beside
// RefObj (RefObj first); its reflected next keeps the type scripts see (an Int, an Entry ...),
// and nextValue gives the same item as a value.
class NativeIterator {
public:
    virtual ~NativeIterator() = default;

    virtual bool hasNext() = 0;
    virtual Dynamic nextValue() = 0;

    // The iterator value v as an engine iterator, or null when it is none (null, a script's
    // object, any other value).
    static NativeIterator* of(const Dynamic& v) noexcept { return v.as<NativeIterator>(); }
    // v, an iterator only the engine makes (an XML view's, an engine map's): null raises the
    // null-object error, any other value an invalid cast.
    static NativeIterator& from(const Dynamic& v);

    // The next item of v (from(v)), or null when v is null or has none left.
    static Dynamic first(const Dynamic& v);
    // Every item left in v (from(v)), in order; none when v is null.
    static std::vector<Dynamic> drain(const Dynamic& v);
};

}  // namespace rt
