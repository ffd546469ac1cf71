#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::eventscript {

// The standard mathematical functions and constants scripts receive as "Math". Integer
// results come through the checked conversion (NaN and out-of-range values are defined).
class Math : public rt::RefObj {
    RT_CLASS(Math)
public:
    static int32_t floor(double x);
    static double ffloor(double x);
    static int32_t ceil(double x);
    static double fceil(double x);
    static int32_t round(double x);
    static double fround(double x);
    // Uniform in [0, 1), from the runtime's general source (not the seeded generator).
    static double random();
    static double sqrt(double x);
    static double cos(double x);
    static double sin(double x);
    static double tan(double x);
    static double atan2(double y, double x);
    static double abs(double x);
    static double pow(double x, double y);
    static double log(double x);
    static double min(double a, double b);
    static double max(double a, double b);
    static double atan(double x);
    static double acos(double x);
    static double asin(double x);
    static double exp(double x);
    static bool isNaN(double x);
    static bool isFinite(double x);

private:
    Math() = default;
};

}  // namespace quonda::eventscript
