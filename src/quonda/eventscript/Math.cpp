/*
 * Offers the mathematical functions and constants to scripts, mostly by handing the call to the
 * C++ library. Rounding comes in pairs: the plain name returns an integer through the checked
 * conversion, the one with "f" in front keeps the double. Random numbers are the one case with
 * state, drawn from the run seed when it supplies a value and from a local engine otherwise.
 */
#include "quonda/eventscript/Math.h"

#include <cmath>
#include <limits>
#include <random>

#include "quonda/common/RunSeed.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Values.h"

namespace quonda::eventscript {

int32_t Math::floor(double x) {
    return rt::doubleToInt(std::floor(x));
}
// Staying a double keeps values beyond the 32-bit range, such as 3e10, which floor has to pass
// through the conversion.
double Math::ffloor(double x) {
    return std::floor(x);
}
int32_t Math::ceil(double x) {
    return rt::doubleToInt(std::ceil(x));
}
double Math::fceil(double x) {
    return std::ceil(x);
}
// Halves go up, toward positive infinity, not away from zero: 2.5 gives 3 and -2.5 gives -2.
// std::round would give -3 for the latter.
int32_t Math::round(double x) {
    return rt::doubleToInt(std::floor(x + 0.5));
}
double Math::fround(double x) {
    return std::floor(x + 0.5);
}
double Math::random() {
    // A seeded run takes its value here and leaves the engine below untouched.
    if (const auto seeded = common::RunSeed::draw(common::RunSeed::Source::Math)) return *seeded;
    // Created on the first unseeded call and kept, so that later calls continue one sequence.
    static std::mt19937_64 engine{std::random_device{}()};
    return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}
double Math::sqrt(double x) {
    return std::sqrt(x);
}
double Math::cos(double x) {
    return std::cos(x);
}
double Math::sin(double x) {
    return std::sin(x);
}
double Math::tan(double x) {
    return std::tan(x);
}
double Math::atan2(double y, double x) {
    return std::atan2(y, x);
}
double Math::abs(double x) {
    return std::fabs(x);
}
double Math::pow(double x, double y) {
    return std::pow(x, y);
}
double Math::log(double x) {
    return std::log(x);
}
double Math::min(double a, double b) {
    // Comparisons with NaN are false, so without this test min(NaN, 1) would give 1 while min(1,
    // NaN) gave NaN. Now either order gives NaN.
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return a < b ? a : b;
}
double Math::max(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::numeric_limits<double>::quiet_NaN();
    return a > b ? a : b;
}
double Math::atan(double x) {
    return std::atan(x);
}
double Math::acos(double x) {
    return std::acos(x);
}
double Math::asin(double x) {
    return std::asin(x);
}
double Math::exp(double x) {
    return std::exp(x);
}
bool Math::isNaN(double x) {
    return std::isnan(x);
}
bool Math::isFinite(double x) {
    return std::isfinite(x);
}

namespace {
// The registration below takes the addresses of these constants, so they need to live as long as
// the program and cannot be locals of reflect.
const double kMathNegativeInfinity = -std::numeric_limits<double>::infinity();
const double kMathPositiveInfinity = std::numeric_limits<double>::infinity();
const double kMathPi = 3.141592653589793;
const double kMathNaN = std::numeric_limits<double>::quiet_NaN();
}  // namespace

void Math::reflect(rt::ClassBuilder<Math>& c) {
    c.name("Math")
        .noCtor()
        .staticMethod("floor", &Math::floor)
        .staticMethod("ffloor", &Math::ffloor)
        .staticMethod("ceil", &Math::ceil)
        .staticMethod("fceil", &Math::fceil)
        .staticMethod("round", &Math::round)
        .staticMethod("fround", &Math::fround)
        .staticMethod("random", &Math::random)
        .staticMethod("sqrt", &Math::sqrt)
        .staticMethod("cos", &Math::cos)
        .staticMethod("sin", &Math::sin)
        .staticMethod("tan", &Math::tan)
        .staticMethod("atan2", &Math::atan2)
        .staticMethod("abs", &Math::abs)
        .staticMethod("pow", &Math::pow)
        .staticMethod("log", &Math::log)
        .staticMethod("min", &Math::min)
        .staticMethod("max", &Math::max)
        .staticMethod("atan", &Math::atan)
        .staticMethod("acos", &Math::acos)
        .staticMethod("asin", &Math::asin)
        .staticMethod("exp", &Math::exp)
        .staticMethod("isNaN", &Math::isNaN)
        .staticMethod("isFinite", &Math::isFinite)
        .staticFieldReadOnly("NEGATIVE_INFINITY", &kMathNegativeInfinity)
        .staticFieldReadOnly("POSITIVE_INFINITY", &kMathPositiveInfinity)
        .staticFieldReadOnly("PI", &kMathPi)
        .staticFieldReadOnly("NaN", &kMathNaN);
}

}  // namespace quonda::eventscript
