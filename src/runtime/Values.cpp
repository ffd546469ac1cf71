#include "runtime/Values.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

#include "runtime/EnumValue.h"
#include "runtime/Function.h"

namespace rt {

int32_t doubleToInt(double v) noexcept {
    if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(v);
}

int32_t truncateToInt32(double v) noexcept {
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0)) return INT32_MIN;
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(v))));
}

std::string numberText(double v) {
    // The sign of a NaN depends on how it was made; print one form for all of them.
    if (std::isnan(v)) return "nan";
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

std::string intText(int32_t v) {
    return std::to_string(v);
}

namespace {

constexpr int kMaxTextDepth = 64;

enum class Cmp { Null, Integral, Floating, Text, Object };

Cmp cmpClass(const Dynamic& v) {
    switch (v.kind()) {
    case Dynamic::Kind::Null: return Cmp::Null;
    case Dynamic::Kind::Bool:
    case Dynamic::Kind::Int: return Cmp::Integral;
    case Dynamic::Kind::Float: return Cmp::Floating;
    case Dynamic::Kind::String: return Cmp::Text;
    case Dynamic::Kind::Object: return Cmp::Object;
    }
    return Cmp::Null;
}

bool isNumeric(Cmp c) {
    return c == Cmp::Integral || c == Cmp::Floating;
}

int32_t integral(const Dynamic& v) {
    return v.isBool() ? (v.asBool() ? 1 : 0) : v.asInt();
}

double numeric(const Dynamic& v) {
    if (v.isFloat()) return v.asFloat();
    return integral(v);
}

// The texts of two values of which at least one is an object. Its text form may run script
// code that changes the container a caller's reference points into, so both values are
// held here before either is converted.
std::pair<String, String> textsOf(Dynamic a, Dynamic b) {
    String x = toText(a);
    String y = toText(b);
    return {std::move(x), std::move(y)};
}

bool objectEquals(RefObj* a, RefObj* b) {
    if (a == b) return true;
    if (auto* ea = dynamic_cast<EnumValue*>(a)) {
        auto* eb = dynamic_cast<EnumValue*>(b);
        return eb && ea->equals(*eb);
    }
    if (auto* fa = dynamic_cast<Function*>(a)) {
        auto* fb = dynamic_cast<Function*>(b);
        return fb && fa->equals(*fb);
    }
    return false;
}

// Three-way comparison of two ordered values; nullopt-like 2 when they are unordered.
constexpr int kUnordered = 2;

int order(const Dynamic& a, const Dynamic& b) {
    Cmp ca = cmpClass(a), cb = cmpClass(b);
    if (ca == Cmp::Null || cb == Cmp::Null) return kUnordered;
    if (ca == Cmp::Integral && cb == Cmp::Integral) {
        int32_t x = integral(a), y = integral(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isNumeric(ca) && isNumeric(cb)) {
        double x = numeric(a), y = numeric(b);
        if (x < y) return -1;
        if (x > y) return 1;
        if (x == y) return 0;
        return kUnordered;  // NaN
    }
    if (isNumeric(ca) || isNumeric(cb)) return kUnordered;
    if (ca == Cmp::Object && cb == Cmp::Object) {
        std::less<const RefObj*> lt;
        if (lt(a.asObject(), b.asObject())) return -1;
        if (lt(b.asObject(), a.asObject())) return 1;
        return 0;
    }
    if (ca == Cmp::Text && cb == Cmp::Text) {
        // Byte by byte as unsigned characters, so the order is that of the character codes.
        int c = a.stringView().compare(b.stringView());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // A text and an object: compared as texts.
    auto [x, y] = textsOf(a, b);
    if (x < y) return -1;
    if (y < x) return 1;
    return 0;
}

}  // namespace

double toNumber(const Dynamic& v) {
    switch (v.kind()) {
    case Dynamic::Kind::Null: return 0;
    case Dynamic::Kind::Bool: return v.asBool() ? 1 : 0;
    case Dynamic::Kind::Int: return v.asInt();
    case Dynamic::Kind::Float: return v.asFloat();
    case Dynamic::Kind::String: return std::strtod(v.asString().c_str(), nullptr);
    case Dynamic::Kind::Object: return std::nan("");
    }
    return 0;
}

int32_t toInt(const Dynamic& v) {
    switch (v.kind()) {
    case Dynamic::Kind::Null: return 0;
    case Dynamic::Kind::Bool: return v.asBool() ? 1 : 0;
    case Dynamic::Kind::Int: return v.asInt();
    case Dynamic::Kind::Float: return doubleToInt(v.asFloat());
    case Dynamic::Kind::String: {
        // As the C library's atoi reads it (strtol truncated to 32 bits), without its
        // undefined behaviour on overflow.
        long n = std::strtol(v.asString().c_str(), nullptr, 10);
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long>(n)));
    }
    case Dynamic::Kind::Object: return 0;
    }
    return 0;
}

String toText(const Dynamic& v) {
    switch (v.kind()) {
    case Dynamic::Kind::Null: return String("null");
    case Dynamic::Kind::Bool: return String(v.asBool() ? "true" : "false");
    case Dynamic::Kind::Int: return String(intText(v.asInt()));
    case Dynamic::Kind::Float: return String(numberText(v.asFloat()));
    case Dynamic::Kind::String: return v.asString();
    case Dynamic::Kind::Object: {
        // A structure that contains itself (or a toString that recurses) must end somewhere.
        static thread_local int depth = 0;
        if (depth >= kMaxTextDepth) return String("...");
        ++depth;
        struct Leave {
            ~Leave() { --depth; }
        } leave;
        // Hold the object: its toString may drop the last other reference to it (say,
        // by emptying the array that held it) while its text is being built.
        const Dynamic keep = v;
        return keep.asObject()->scriptText();
    }
    }
    return String("null");
}

bool toBool(const Dynamic& v) {
    switch (v.kind()) {
    case Dynamic::Kind::Bool: return v.asBool();
    case Dynamic::Kind::Int: return v.asInt() == 1;
    case Dynamic::Kind::Float: return v.asFloat() == 1.0;
    default: return false;
    }
}

bool dynamicEquals(const Dynamic& a, const Dynamic& b) {
    Cmp ca = cmpClass(a), cb = cmpClass(b);
    if (ca == Cmp::Null || cb == Cmp::Null) return ca == cb;
    if (ca == Cmp::Integral && cb == Cmp::Integral) return integral(a) == integral(b);
    if (isNumeric(ca) && isNumeric(cb)) return numeric(a) == numeric(b);
    if (ca == Cmp::Text && cb == Cmp::Text) return a.stringView() == b.stringView();
    if (isNumeric(ca) || isNumeric(cb)) return false;
    if (ca == Cmp::Text || cb == Cmp::Text) {
        auto [x, y] = textsOf(a, b);
        return x == y;
    }
    return objectEquals(a.asObject(), b.asObject());
}

bool dynamicNotEquals(const Dynamic& a, const Dynamic& b) {
    Cmp ca = cmpClass(a), cb = cmpClass(b);
    if ((isNumeric(ca) && cb == Cmp::Text) || (ca == Cmp::Text && isNumeric(cb))) return false;
    return !dynamicEquals(a, b);
}

bool dynamicLess(const Dynamic& a, const Dynamic& b) {
    return order(a, b) == -1;
}

bool dynamicLessOrEqual(const Dynamic& a, const Dynamic& b) {
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    int c = order(a, b);
    return c == -1 || c == 0;
}

int dynamicCompare(const Dynamic& a, const Dynamic& b) {
    if (dynamicEquals(a, b)) return 0;
    return dynamicLess(b, a) ? 1 : -1;
}

Dynamic dynamicAdd(const Dynamic& a, const Dynamic& b) {
    if (a.isNumber() && b.isNumber()) return Dynamic::number(a.asNumber() + b.asNumber());
    return Dynamic(toText(a) + toText(b));
}

Dynamic dynamicAddInt(const Dynamic& v, int32_t n) {
    if (v.isNull()) return Dynamic(n);
    if (v.isString()) return Dynamic(v.asString() + String(intText(n)));
    return Dynamic::number(toNumber(v) + n);
}

}  // namespace rt
