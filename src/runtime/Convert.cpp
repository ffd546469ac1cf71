#include "runtime/Convert.h"

#include "runtime/Values.h"

namespace rt {

bool argToBool(const Dynamic& v) noexcept {
    switch (v.kind()) {
    case Dynamic::Kind::Null: return false;
    case Dynamic::Kind::Bool: return v.asBool();
    case Dynamic::Kind::Int: return v.asInt() != 0;
    case Dynamic::Kind::Float: return v.asFloat() != 0;
    case Dynamic::Kind::String:
    case Dynamic::Kind::Object: return true;
    }
    return false;
}

int32_t argToInt(const Dynamic& v) {
    return toInt(v);
}

double argToNumber(const Dynamic& v) {
    // An object where a number is expected counts as the missing number, not NaN.
    return v.isObject() ? 0.0 : toNumber(v);
}

String argToString(const Dynamic& v) {
    if (v.isNull()) return String();
    return toText(v);
}

}  // namespace rt
