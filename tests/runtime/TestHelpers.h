#pragma once

#include <initializer_list>
#include <string>

#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace rt_test {

// o.name(args...) through the reflection contract, as a script call by name does.
inline rt::Dynamic callBy(const rt::Dynamic& o, const char* name, std::initializer_list<rt::Dynamic> args = {}) {
    return rt::callFunction(o, rt::Dynamic(name), rt::Args(args.begin(), args.size()));
}

inline std::string text(const rt::Dynamic& v) {
    return rt::toText(v).str();
}

// Runs an iterator (hasNext/next by name) to its end and joins the values' texts with ",".
inline std::string drain(const rt::Dynamic& it) {
    std::string out;
    while (rt::toBool(callBy(it, "hasNext"))) {
        if (!out.empty()) out += ",";
        out += text(callBy(it, "next"));
    }
    return out;
}

// An anonymous object whose text form empties `holder` and then reads "gone". Put into the
// holder only, it is freed (with the holder's other elements) in the middle of its own
// conversion, which is how a script's toString can pull values from under a caller.
inline rt::Dynamic emptyingElement(rt::ArrayObj* holder) {
    auto o = rt::make<rt::AnonObj>();
    o->set("toString", rt::makeFunction([holder](rt::Args) {
               holder->items = std::vector<rt::Dynamic>();
               return rt::Dynamic("gone");
           }));
    return rt::Dynamic(o);
}

}  // namespace rt_test
