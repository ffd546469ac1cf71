/*
 * Computes smooth pseudo-random values for points in 3D space. noise() finds the unit cell around
 * the point, hashes the cell's eight corners through the shared table, takes a gradient value at
 * each corner and blends them with weights from fade(). fBm() adds up several such values at
 * changing scales. The table is the only state, and scripts can alter it, so it is read through
 * helpers that accept short tables and odd values.
 */
#include "quonda/common/Noise.h"

#include <cmath>
#include <vector>

#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common {

namespace {

constexpr int32_t PERMUTATION[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

// The 256 values are stored twice so that a hash plus a cell coordinate needs no second masking:
// 255 + 255, plus 1 for the far corner, is 511, the last index.
rt::Ref<rt::ArrayObj> makeTable() {
    std::vector<rt::Dynamic> items;
    items.reserve(512);
    for (int i = 0; i < 512; ++i) items.emplace_back(PERMUTATION[i & 255]);
    return rt::makeArray(std::move(items));
}

// A script may have shortened the table or stored other values in it: reads outside it
// give 0 like any out-of-range array read.
inline int32_t entry(const std::vector<rt::Dynamic>& p, int32_t i) {
    // The sign is tested first, because a negative index cast to size_t would become huge.
    if (i < 0 || static_cast<size_t>(i) >= p.size()) return 0;
    const rt::Dynamic& v = p[static_cast<size_t>(i)];
    return v.isInt() ? v.asInt() : rt::toInt(v);
}

// Coordinates far outside the 32-bit range keep the low bits of their 64-bit value.
inline int32_t floorToInt(double d) {
    // Floor, not a plain cast, keeps cells even below zero: -0.25 belongs to cell -1 with fraction
    // 0.75, whereas a cast would give cell 0.
    double f = std::floor(d);
    if (f >= -2147483647.0 && f <= 2147483647.0) return static_cast<int32_t>(f);
    return rt::truncateToInt32(f);
}

// The hash picks two of the three offsets and their signs. The choice is made by table
// look-up instead of branches: the hash bits are random, so branches would mispredict on
// most of the eight calls per noise value. Multiplying by -1 negates exactly.
constexpr uint8_t FIRST[16] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr uint8_t SECOND[16] = {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 0, 2, 0, 2};
constexpr double SIGN_FIRST[16] = {1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1};
constexpr double SIGN_SECOND[16] = {1, 1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1, 1, 1, -1, -1};

// Only the low four bits count, so negative hashes work too. Hash 13 picks y and z with signs -1
// and 1, giving -y + z.
inline double gradient(int32_t hash, double x, double y, double z) {
    int32_t h = hash & 15;
    const double c[3] = {x, y, z};
    return c[FIRST[h]] * SIGN_FIRST[h] + c[SECOND[h]] * SIGN_SECOND[h];
}

// (1 - t) a + t b, not a + t (b - a): the two differ in the last bits.
inline double lerp(double t, double a, double b) {
    return (1 - t) * a + t * b;
}

// Table entries set by a script can be large, and plain signed overflow is undefined in C++, so
// index sums wrap.
inline int32_t add(int32_t a, int32_t b) {
    return rt::wrapAdd(a, b);
}

}  // namespace

rt::Ref<rt::ArrayObj>& Noise::p_vals() {
    static rt::Ref<rt::ArrayObj> table = makeTable();
    return table;
}

// Maps 0 to 0, 0.5 to 4 * 0.125 = 0.5 and 1 to 1, with zero slope at both ends, so neighbouring
// cells join without creases.
double Noise::fade(double t) {
    double a = (t * 6 - 15) * t + 10;
    double b = (t * t) * t;
    return a * b;
}

double Noise::grad(int32_t hash, double x, double y, double z) {
    return gradient(hash, x, y, z);
}

double Noise::noise(double x, double y, double z) {
    // Checked on each call because a script can set the table to null.
    const rt::ArrayObj* table = rt::checkNotNull(p_vals().get());
    const std::vector<rt::Dynamic>& p = table->items;

    int32_t X = floorToInt(x), Y = floorToInt(y), Z = floorToInt(z);
    double fx = x - X, fy = y - Y, fz = z - Z;
    double u = fade(fx), v = fade(fy), w = fade(fz);
    // The pattern repeats every 256 cells along each axis; the mask also brings negative cells
    // into range, so -1 becomes 255.
    int32_t xi = X & 255, yi = Y & 255, zi = Z & 255;

    // Chained look-ups hash x, then y, then z. A and B are the near and far x sides; the second
    // letter does the same for y.
    int32_t A = add(entry(p, xi), yi);
    int32_t AA = add(entry(p, A), zi);
    int32_t AB = add(entry(p, add(A, 1)), zi);
    int32_t B = add(entry(p, add(xi, 1)), yi);
    int32_t BA = add(entry(p, B), zi);
    int32_t BB = add(entry(p, add(B, 1)), zi);

    // The digits give the corner's x, y and z offsets. Each far offset subtracts 1, so gradients
    // see the distance from their own corner; at whole coordinates the result is therefore 0.
    double g000 = gradient(entry(p, AA), fx, fy, fz);
    double g100 = gradient(entry(p, BA), fx - 1, fy, fz);
    double g010 = gradient(entry(p, AB), fx, fy - 1, fz);
    double g110 = gradient(entry(p, BB), fx - 1, fy - 1, fz);
    double g001 = gradient(entry(p, add(AA, 1)), fx, fy, fz - 1);
    double g101 = gradient(entry(p, add(BA, 1)), fx - 1, fy, fz - 1);
    double g011 = gradient(entry(p, add(AB, 1)), fx, fy - 1, fz - 1);
    double g111 = gradient(entry(p, add(BB, 1)), fx - 1, fy - 1, fz - 1);

    double x00 = lerp(u, g000, g100), x10 = lerp(u, g010, g110);
    double x01 = lerp(u, g001, g101), x11 = lerp(u, g011, g111);
    double y0 = lerp(v, x00, x10), y1 = lerp(v, x01, x11);
    return lerp(w, y0, y1);
}

// With the defaults the first octave has weight 0.65 at frequency 1, the second 0.4225 at 1.8715.
// The sum is not divided by the total weight, and zero or fewer octaves give 0.
double Noise::fBm(double x, double y, double z, int32_t octaves, double lacunarity, double gain) {
    double total = 0;
    double frequency = 1;
    double amplitude = gain;  // the first octave is already weighted by the gain
    for (int32_t i = 0; i < octaves; ++i) {
        total += noise(frequency * x, frequency * y, frequency * z) * amplitude;
        frequency *= lacunarity;
        amplitude *= gain;
    }
    return total;
}

// Scripts get the address of the very reference noise() reads, so a replaced table takes effect on
// the next call.
void Noise::reflect(rt::ClassBuilder<Noise>& c) {
    c.name("com.brellwick.quonda.common.Noise")
        .noCtor()
        .staticField("p_vals", &p_vals())
        .staticMethod("fade", &Noise::fade)
        .staticMethod("grad", &Noise::grad)
        .staticMethod("noise", &Noise::noise)
        .staticMethod("fBm", &Noise::fBm, {DEFAULT_OCTAVES, DEFAULT_LACUNARITY, DEFAULT_GAIN});
}

}  // namespace quonda::common
