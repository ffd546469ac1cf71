/*
 * Reads one source as a number and returns it either rounded or as whatever transform makes of it.
 * Texts go through leadingNumber, which scans the longest plain decimal prefix, and other kinds
 * through rt::toNumber. The base class caches the outcome until the next update.
 */
#include "quonda/common/mutable/FloatToIntMutable.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common::mutable_ {

namespace {

// Returns i itself when no digit stands there, which is how the caller recognises an empty part.
size_t skipDigits(std::string_view s, size_t i) {
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i;
}

// The decimal number at the start of a text (sign, digits, fraction, exponent). Only that
// plain form is taken, so words such as "inf" or hex forms read as no number.
double leadingNumber(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    const size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    const size_t intStart = i;
    i = skipDigits(s, i);
    bool digits = i > intStart;
    if (i < s.size() && s[i] == '.') {
        const size_t fracStart = i + 1;
        const size_t fracEnd = skipDigits(s, fracStart);
        // A point needs a digit on at least one side: "5." and ".5" are accepted, while a lone "."
        // leaves digits false and reads as 0.
        if (digits || fracEnd > fracStart) {
            digits = true;
            i = fracEnd;
        }
    }
    if (!digits) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        const size_t expEnd = skipDigits(s, j);
        // An exponent without digits is left out of the number: "2e+" reads as 2, "2e3" as 2000.
        if (expEnd > j) i = expEnd;
    }
    // The copy ends where the scan stopped, so of "0x10" strtod sees only "0"; it also supplies
    // the terminator that a string_view lacks.
    return std::strtod(std::string(s.substr(start, i - start)).c_str(), nullptr);
}

}  // namespace

FloatToIntMutable::FloatToIntMutable(rt::Ref<Mutable> f, rt::Dynamic t)
    : first(std::move(f)), transform(std::move(t)) {}

int32_t FloatToIntMutable::round(double x) {
    // Halves go up below zero too: 2.5 gives 3, and -2.5 gives -2.
    return rt::truncateToInt32(std::floor(x + 0.5));
}

double FloatToIntMutable::toFloat(const rt::Dynamic& v) {
    if (v.isString()) return leadingNumber(v.stringView());
    return rt::toNumber(v);
}

rt::Dynamic FloatToIntMutable::getValue() {
    const double x = toFloat(rt::checkNotNull(first.get())->get());
    // Only this branch rounds; transform receives the unrounded float, and its result is returned
    // unchanged.
    if (transform.isNull()) return rt::Dynamic(round(x));
    // The copy holds the function during the call, which may itself replace the field.
    const rt::Dynamic fn = transform;
    return rt::call(fn, {rt::Dynamic(x)});
}

void FloatToIntMutable::sources(std::vector<Mutable*>& out) {
    out.push_back(rt::checkNotNull(first.get()));
}

void FloatToIntMutable::reflect(rt::ClassBuilder<FloatToIntMutable>& c) {
    c.name("com.brellwick.quonda.common.mutable.FloatToIntMutable")
        .parent<Mutable>()
        .ctor<rt::Ref<Mutable>, rt::Dynamic>()
        .field("first", &FloatToIntMutable::first)
        .functionField("transform", &FloatToIntMutable::transform)
        .method("handleEvent", &FloatToIntMutable::handleEvent);
}

}  // namespace quonda::common::mutable_
