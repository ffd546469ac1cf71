#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::common {

// The engine's static helpers: bit tricks, clamps and angles, cumulative weight draws,
// shuffles, number texts, colour bytes and the error printers. Scripts reach every member
// by name through the global "Utils".
class Utils : public rt::RefObj {
    RT_CLASS(Utils)
public:
    static constexpr std::string_view kClassName = "com.brellwick.quonda.common.Utils";
    Utils() = delete;

    // Bit positions of the channels of a packed 0xAARRGGBB colour.
    static constexpr int32_t RED = 16;
    static constexpr int32_t GREEN = 8;
    static constexpr int32_t BLUE = 0;
    static constexpr int32_t ALPHA = 24;

    // Weights of the hash-like frand family.
    static constexpr double RAND_X = 9106.966345;
    static constexpr double RAND_Y = 3742.931314;
    static constexpr double RAND_Z = 8046.780733;
    static constexpr double RAND_W = 2574.684771;
    static constexpr double RAND_SCALAR = 49824.21294;

    // Packed 2D coordinates: row width and the offset added to each coordinate.
    static constexpr int32_t WIDTH = 32768;
    static constexpr int32_t OFF = 16384;

    // The look-up table of numberOfTrailingZeros; scripts may replace it.
    static rt::Ref<rt::ArrayObj> MultiplyDeBruijnBitPosition;
    // The second deviate of the last pair getGaussian drew, NaN when there is none.
    static double nextGaussian;

    // ---- bits ----
    static int32_t numberOfOnes(int32_t x);
    static int32_t numberOfTrailingZeros(int32_t x);
    static int32_t numberOfLeadingZeros(int32_t x);
    static int32_t nearestPowerOf2(int32_t x);
    static int32_t pow2(int32_t n);
    static int32_t log2floor(int32_t x);
    static int32_t log2ceil(int32_t x);

    // ---- arithmetic and angles ----
    static int32_t abs(int32_t x);
    static int32_t min(int32_t a, int32_t b);
    static int32_t max(int32_t a, int32_t b);
    static int32_t sign(double x, double epsilon = 0);
    static double fract(double x);
    static int32_t clampi(int32_t x, int32_t min, int32_t max);
    static double clamp(double x, double min, double max);
    static double interp(double a, double b, double t);
    static double mod(double a, double b);
    static double getAngle(double a, double b);
    static double smoothstep(double edge0, double edge1, double x);
    static double toRadians(double degrees);
    static double toDegrees(double radians);
    static double luminance(double r, double g, double b);
    static double luminancei(int32_t c);

    // ---- conversions and packed coordinates ----
    static int32_t toSigned8(int32_t x);
    static int32_t toSigned16(int32_t x);
    static double toUnsigned32(int32_t x);
    static int32_t getIdx(int32_t x, int32_t y);
    static int32_t getX(int32_t idx);
    static int32_t getY(int32_t idx);

    // ---- arrays ----
    static bool contains(const rt::Dynamic& value, rt::ArrayObj* array);
    static void clear(rt::ArrayObj* array);
    static int32_t findLeftmost(rt::ArrayObj* array, const rt::String& field, double value);
    static int32_t findRightmost(rt::ArrayObj* array, const rt::String& field, double value);
    static void insertSorted(rt::ArrayObj* array, const rt::String& field, const rt::Dynamic& item);

    // ---- weighted draws, shuffles, random helpers ----
    static double pdfToCDF(rt::ArrayObj* weights);
    static int32_t drawCDF(rt::ArrayObj* cdf, double r = -1, bool scale = true);
    static void removeCDF(rt::ArrayObj* cdf, int32_t index);
    // The same three on native arrays, for engine code that keeps its sums in C++.
    static double pdfToCDF(std::span<double> weights);
    static int32_t drawCDF(std::span<const double> cdf, double r = -1, bool scale = true);
    static void removeCDF(std::span<double> cdf, int32_t index);

    static void shuffle(rt::ArrayObj* array, const rt::Dynamic& random);
    static void shuffleN(rt::ArrayObj* array, int32_t n, const rt::Dynamic& random);
    static double frand(double x);
    static double frand2(double x, double y);
    static double frand3(double x, double y, double z);
    static double frand4(double x, double y, double z, double w);
    static double getGaussian(const rt::Dynamic& random);
    // An anonymous object {first, second}.
    static rt::Dynamic getGaussian2(const rt::Dynamic& random);
    static std::pair<double, double> gaussianPair(const rt::Dynamic& random);

    // The general random source: a uniform float in [0, 1), seeded from the clock.
    static double generalRandom();
    // The same as a function value, for the helpers that take a random function.
    static rt::Dynamic generalRandomFunction();

    // ---- number texts ----
    static rt::String addCommas(double x);
    static rt::String digits4(int32_t x, int32_t d);
    static rt::String largeNumberFormat(int32_t x);
    static rt::String largeNumberFormat2(double x);
    static rt::String oneDecimal(double x);
    static rt::String twoDigits(int32_t x);

    // ---- colours ----
    static double getColor(int32_t color, int32_t shift);
    static int32_t setColor(int32_t color, int32_t shift, double value);
    static int32_t HSVtoRGB(double h, double s, double v);

    // ---- error printers ----
    // Traces the value and the current call stack.
    static void printStackTrace(const rt::Dynamic& value);
    // Traces the value and the stack recorded for the exception being handled; call it
    // from inside the handler.
    static void printExceptionTrace(const rt::Dynamic& value);

    // Float to integer as these helpers convert: truncation toward zero, keeping the low
    // 32 bits of the 64-bit truncation; NaN and values beyond 64 bits give -2147483648.
    static int32_t toInt(double x);
};

}  // namespace quonda::common
