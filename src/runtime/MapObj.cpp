#include "runtime/MapObj.h"

#include "runtime/Values.h"

namespace rt {

String MapObj::scriptText() const {
    std::vector<Dynamic> keys = mapKeys(), values = mapValues();
    std::string s = "{";
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i) s += ", ";
        s += toText(keys[i]).view();
        s += " => ";
        s += toText(values[i]).view();
    }
    s += "}";
    return String(s);
}

}  // namespace rt
