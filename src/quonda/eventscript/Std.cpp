/*
 * Gives scripts type tests, conversions and random integers. Text parsing relies on EventHandler
 * and random numbers on Math, so clamping rules and a seeded run apply here too.
 */
#include "quonda/eventscript/Std.h"

#include <cmath>
#include <string>

#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/Math.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace quonda::eventscript {

bool Std::is(const rt::Dynamic& v, const rt::Dynamic& type) {
    const rt::ClassInfo* wanted = rt::classInfoOf(type);
    // A `type` that is no class has no class info, and the answer is then false, not an error.
    return wanted && wanted->holds(v);
}

int32_t Std::toInt(double x) {
    return rt::doubleToInt(x);
}

rt::String Std::string(const rt::Dynamic& v) {
    return rt::toText(v);
}

int32_t Std::random(int32_t max) {
    if (max <= 1) return 0;
    // With max 6, a draw of 0.99 gives 5.94 and so 5.
    const int32_t r = rt::doubleToInt(std::floor(Math::random() * max));
    // Keeps the result below max even if the draw were 1.0.
    return r >= max ? max - 1 : r;
}

rt::Dynamic Std::downcast(const rt::Dynamic& v, const rt::Dynamic& type) {
    // A failed test gives null, so the caller must check the result.
    return is(v, type) ? v : rt::Dynamic();
}

rt::Dynamic Std::parseInt(const rt::String& text) {
    const std::string s = text.str();
    const size_t start = s.find_first_not_of(" \t\n\r\v\f");
    if (text.isNull() || start == std::string::npos) return {};
    size_t at = start;
    if (s[at] == '+' || s[at] == '-') ++at;
    const bool hex = s.compare(start, 2, "0x") == 0 || s.compare(start, 2, "0X") == 0;
    // EventHandler::parseInt returns 0 for text without a number, so that case has to be told
    // apart beforehand: "abc" and "-" give null, "0" gives 0, and " -12px" gives -12.
    if (!hex && (at >= s.size() || s[at] < '0' || s[at] > '9')) return {};
    return rt::Dynamic(EventHandler::parseInt(text));
}

double Std::parseFloat(const rt::String& text) {
    return EventHandler::parseFloat(text);
}

void Std::reflect(rt::ClassBuilder<Std>& c) {
    c.name("Std")
        .noCtor()
        .staticMethod("is", &Std::is)
        .staticMethod("int", &Std::toInt)
        .staticMethod("string", &Std::string)
        .staticMethod("random", &Std::random)
        .staticMethod("isOfType", &Std::is)
        .staticMethod("downcast", &Std::downcast)
        .staticMethod("instance", &Std::downcast)
        .staticMethod("parseInt", &Std::parseInt)
        .staticMethod("parseFloat", &Std::parseFloat);
}

}  // namespace quonda::eventscript
