#pragma once

#include "runtime/Convert.h"
#include "runtime/Dynamic.h"

namespace rt {

// A function that native code keeps to call later (a completion, a channel's start): null
// or a function value. Anything else is the script error "Null Function Pointer" where it
// is handed over, in the call of the script that gave it, and not frames later where the
// engine calls it and no script is there to hear of it.
class Callback {
public:
    Callback() noexcept = default;
    // Throws for a value that is neither null nor a function.
    // Implicit: a function value C++ holds goes wherever a callback goes.
    Callback(Dynamic f);
    const Dynamic& value() const noexcept { return f_; }
    operator const Dynamic&() const noexcept { return f_; }
    bool isNull() const noexcept { return f_.isNull(); }

private:
    Dynamic f_;
};

template <>
struct Conv<Callback> {
    static Callback from(const Dynamic& v) { return Callback(v); }
    static Dynamic to(const Callback& c) noexcept { return c.value(); }
};

}  // namespace rt
