#pragma once
// Number-kind helpers shared by the float and integer box classes. The integer boxes
// wrap at 32 bits like every script integer, so their arithmetic goes through uint32_t.
// Included only by the box sources, never by their headers.

#include <cstdint>
#include <string>

#include "runtime/Values.h"

namespace quonda::common::boxarith {

inline double plus(double a, double b) {
    return a + b;
}
inline double minus(double a, double b) {
    return a - b;
}
inline double times(double a, double b) {
    return a * b;
}
inline int32_t plus(int32_t a, int32_t b) {
    return rt::wrapAdd(a, b);
}
inline int32_t minus(int32_t a, int32_t b) {
    return rt::wrapSub(a, b);
}
inline int32_t times(int32_t a, int32_t b) {
    return rt::wrapMul(a, b);
}

inline std::string text(double v) {
    return rt::numberText(v);
}
inline std::string text(int32_t v) {
    return rt::intText(v);
}

template <class T>
T larger(T a, T b) {
    return a > b ? a : b;
}

template <class T>
T smaller(T a, T b) {
    return a < b ? a : b;
}

template <class T>
void growMin(T& field, T v) {
    if (v < field) field = v;
}

template <class T>
void growMax(T& field, T v) {
    if (v > field) field = v;
}

}  // namespace quonda::common::boxarith
