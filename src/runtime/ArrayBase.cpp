/*
 * Builds an array's text through length() and get() alone, reading the length once, so elements
 * appended meanwhile are left out.
 */
#include "runtime/ArrayBase.h"

#include "runtime/ScriptMemory.h"
#include "runtime/Values.h"

namespace rt {

String ArrayBase::scriptText() const {
    std::string s = "[";
    int32_t n = length();
    for (int32_t i = 0; i < n; ++i) {
        if (i) s += ",";
        ScriptMemory::append(s, toText(get(i)).view());
    }
    s += "]";
    return String(s);
}

}  // namespace rt
