#pragma once

#include <cstdint>
#include <string>

#include "runtime/Dynamic.h"

namespace rt {

// Truncates toward zero; NaN or a value outside the 32-bit range gives -2147483648.
int32_t doubleToInt(double v) noexcept;

// The engine's own float-to-int rule (hash codes, packed colours, seeds, grid cells):
// truncate toward zero to 64 bits and keep the low 32. NaN and values beyond the 64-bit
// range, which have no truncation, give -2147483648.
int32_t truncateToInt32(double v) noexcept;

// Int arithmetic wraps in 32 bits.
inline int32_t wrapAdd(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrapSub(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrapMul(int32_t a, int32_t b) noexcept {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t wrapNegate(int32_t a) noexcept {
    return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
}

// "%.15g", so a whole float prints without a decimal point.
std::string numberText(double v);
std::string intText(int32_t v);

double toNumber(const Dynamic& v);
int32_t toInt(const Dynamic& v);
String toText(const Dynamic& v);
// The truth rule of conditions: true exactly when dynamicEquals(v, true) (Bool true, or a
// number equal to 1); null, strings and objects are false.
bool toBool(const Dynamic& v);

bool dynamicEquals(const Dynamic& a, const Dynamic& b);
// Not simply !dynamicEquals: a number and a text are neither equal nor unequal.
bool dynamicNotEquals(const Dynamic& a, const Dynamic& b);
bool dynamicLess(const Dynamic& a, const Dynamic& b);
bool dynamicLessOrEqual(const Dynamic& a, const Dynamic& b);
// 0 when equal, 1 when b < a, else -1.
int dynamicCompare(const Dynamic& a, const Dynamic& b);

// The script "+": numeric sum of two numbers, otherwise the concatenation of both texts.
Dynamic dynamicAdd(const Dynamic& a, const Dynamic& b);
// Increment and decrement by n.
Dynamic dynamicAddInt(const Dynamic& v, int32_t n);

}  // namespace rt
