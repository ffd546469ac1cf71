/*
 * Offers scripts and native code a set of static helpers: 32-bit integer and bit tricks, angles,
 * searches in sorted arrays, weighted draws, shuffles, random numbers, number texts, colours and
 * stack printing. Integer work goes through small wrappers that overflow by wrapping, and rounding
 * goes through one floor helper. Weighted draws take two steps: pdfToCDF turns weights into
 * running sums, then drawCDF searches them. The state kept between calls is the lookup table for
 * trailing zeros, the spare normal deviate and the random engine of each thread.
 */
#include "quonda/common/Utils.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <thread>

#include "quonda/common/RunSeed.h"
#include "quonda/common/TraceOutput.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/HandledStack.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = kPi * 2;
constexpr const char* kFileName = "quonda/common/Utils.cpp";

// Signed overflow is undefined in C++, so add, sub, mul and shl compute on unsigned values and
// convert back here: add(2147483647, 1) gives -2147483648.
inline int32_t wrap(uint32_t u) {
    return static_cast<int32_t>(u);
}
inline uint32_t bits(int32_t x) {
    return static_cast<uint32_t>(x);
}
// The mask keeps the count in 0 to 31, since shifting by 32 or more is undefined; shl(1, 32) is
// therefore 1.
inline int32_t shl(int32_t x, int32_t n) {
    return wrap(bits(x) << (n & 31));
}
// Rounds towards negative infinity, unlike a plain cast: -0.5 gives -1, not 0.
inline int32_t floorInt(double x) {
    return Utils::toInt(std::floor(x));
}
inline int32_t add(int32_t a, int32_t b) {
    return wrap(bits(a) + bits(b));
}
inline int32_t sub(int32_t a, int32_t b) {
    return wrap(bits(a) - bits(b));
}
inline int32_t mul(int32_t a, int32_t b) {
    return wrap(bits(a) * bits(b));
}

// Shifting this constant left by n puts a different five-bit pattern on top for each n from 0 to
// 31, so every slot is filled exactly once. For n = 2 the top bits are 00011, so slot 3 holds 2.
// numberOfTrailingZeros must use the same constant.
rt::Ref<rt::ArrayObj> makeDeBruijnTable() {
    std::vector<rt::Dynamic> table(32);
    for (int32_t n = 0; n < 32; ++n) table[(0x077CB531u << n) >> 27] = rt::Dynamic(n);
    return rt::makeArray(std::move(table));
}

rt::ArrayObj& arrayOf(rt::ArrayObj* array) {
    return *rt::checkNotNull(array);
}

// The member `field` of an element, read by name; null for elements that are no objects.
// By name: the field is named by the caller's script, on any object.
rt::Dynamic memberOf(const rt::Dynamic& element, const rt::String& field) {
    if (!element.isObject()) return rt::Dynamic();
    return rt::readMember(element, field.view(), true);
}

// The key of the element at i. A property getter read earlier in the search may have
// shortened the array; a position past its end reads as a missing key.
rt::Dynamic keyAt(const std::vector<rt::Dynamic>& items, int32_t i, const rt::String& field) {
    if (i < 0 || static_cast<size_t>(i) >= items.size()) return rt::Dynamic();
    const rt::Dynamic element = items[static_cast<size_t>(i)];
    // By name: the field is named by the caller's script, on any object.
    return memberOf(element, field);
}

double callRandom(const rt::Dynamic& random) {
    return rt::toNumber(rt::call(random, {}));
}

// A draw j for a swap partner below `count`. A random function that breaks its contract
// (1 or more, negative, NaN) is kept inside the array rather than allowed to index past it.
int32_t drawBelow(int32_t count, const rt::Dynamic& random) {
    // With count 5, a draw of 0.99 gives 4.95 and so index 4.
    const int32_t j = floorInt(count * callRandom(random));
    if (j < 0) return 0;
    if (j >= count) return count - 1;
    return j;
}

// Lower-bound search shared by the script and the native drawCDF.
template <class Entry>
int32_t lowerBound(int32_t length, double r, Entry entry) {
    // Entries before first are below r, and those from first + count on are not; the loop shrinks
    // the gap until it is empty. It needs ascending entries. For {1, 3, 6} and r = 3 the result is
    // 1; when every entry is below r it is length, one past the end.
    int32_t first = 0;
    int32_t count = length;
    while (count > 0) {
        const int32_t step = count >> 1;
        const int32_t mid = first + step;
        if (entry(mid) < r) {
            first = mid + 1;
            count -= step + 1;
        } else {
            // The entry at mid leaves the range but stays the answer if nothing before it
            // qualifies, because first can still climb up to it.
            count = step;
        }
    }
    return first;
}

std::string decimal(int32_t x) {
    return std::to_string(x);
}

// Meant for 0 to 99: 5 becomes "05", so that five hundredths don't read as five tenths.
std::string twoDigitText(int32_t c) {
    return (c < 10 ? "0" : "") + decimal(c);
}

// Digits of w with "," between groups of three, counted from the right.
std::string withCommas(int32_t w) {
    const std::string text = decimal(w);
    // The sign is set aside so it doesn't count as a digit; otherwise -123456 would get a comma
    // right after the minus.
    const size_t start = (!text.empty() && text[0] == '-') ? 1 : 0;
    std::string out = text.substr(0, start);
    const size_t digits = text.size() - start;
    for (size_t i = 0; i < digits; ++i) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 has
        // seven digits, so before the second and the fifth.
        if (i > 0 && (digits - i) % 3 == 0) out += ',';
        out += text[start + i];
    }
    return out;
}

int32_t byteOf(double channel) {
    // Rounds to the nearest step, so 0.5 gives 128. The mask keeps the low eight bits and doesn't
    // clamp: 1.01 gives 258 and then 2, so callers keep channels within 0 to 1.
    return floorInt(channel * 255 + 0.5) & 255;
}

// Each frame brings its own leading line break, so an empty stack adds nothing to the text before
// it.
std::string stackText(const std::vector<std::string>& frames) {
    std::string text;
    for (const auto& frame : frames) {
        text += "\nCalled from ";
        text += frame;
    }
    return text;
}

// Value and stack are joined into one text and sent in a single trace call, so no other trace can
// come between them.
void traceWithStack(const rt::Dynamic& value, const std::vector<std::string>& stack, int32_t line, const char* method) {
    const std::string text = std::string(rt::toText(value).view()) + stackText(stack);
    TraceOutput::trace(rt::Dynamic(text), TraceOutput::position(kFileName, line, Utils::kClassName, method));
}

}  // namespace

rt::Ref<rt::ArrayObj> Utils::MultiplyDeBruijnBitPosition = makeDeBruijnTable();
// NaN means that no spare deviate is waiting. getGaussian is the code here that fills and empties
// it, and scripts can reach it as a static field.
double Utils::nextGaussian = std::nan("");

int32_t Utils::toInt(double x) {
    return rt::truncateToInt32(x);
}

// ---- bits ----

int32_t Utils::numberOfOnes(int32_t x) {
    // Counts in parallel: first within pairs of bits, then within groups of four, then within
    // bytes; the multiplication adds the four byte counts into the top byte. For 0xFF the steps
    // give 0xAA, 0x44 and 0x08, and the final shift yields 8.
    const uint32_t x1 = bits(x) - ((bits(x) >> 1) & 0x55555555u);
    const uint32_t x2 = ((x1 >> 2) & 0x33333333u) + (x1 & 0x33333333u);
    return wrap(((((x2 >> 4) + x2) & 0x0F0F0F0Fu) * 0x01010101u) >> 24);
}

int32_t Utils::numberOfTrailingZeros(int32_t x) {
    // Keeps just the lowest set bit, a power of two, so the multiplication acts as a left shift by
    // the wanted count. For 12 that bit is 4, the index is 3 and the table gives 2. For 0 the
    // index is 0, so the result is 0, the same as for an odd number.
    const uint32_t lowest = bits(x) & (0u - bits(x));
    const size_t index = (lowest * 0x077CB531u) >> 27;
    const auto& table = arrayOf(MultiplyDeBruijnBitPosition.get()).items;
    // A table that a script replaced with a shorter one reads as 0 past its end.
    return index < table.size() ? rt::toInt(table[index]) : 0;
}

int32_t Utils::numberOfLeadingZeros(int32_t x) {
    uint32_t y = bits(x);
    // Copies the highest set bit into every place below it, after which the number of ones is the
    // bit length. 40 becomes 63 with six ones, giving 26; 0 stays 0 and gives 32.
    y |= y >> 1;
    y |= y >> 2;
    y |= y >> 4;
    y |= y >> 8;
    y |= y >> 16;
    return 32 - numberOfOnes(wrap(y));
}

int32_t Utils::nearestPowerOf2(int32_t x) {
    // Rounds up: 5 and 8 both give 8. Subtracting 1 first is what keeps an exact power where it
    // is. For 0 the exponent comes out as 32, which the shift mask turns into 0, so the result is
    // 1.
    return pow2(32 - numberOfLeadingZeros(sub(x, 1)));
}

int32_t Utils::pow2(int32_t n) {
    // pow2(31) lands on the sign bit and is -2147483648.
    return shl(1, n);
}

int32_t Utils::log2floor(int32_t x) {
    // 10 has 28 leading zeros and gives 3; 0 has 32 and gives -1.
    return 31 - numberOfLeadingZeros(x);
}

int32_t Utils::log2ceil(int32_t x) {
    // Clearing the lowest set bit leaves 0 exactly when x is a power of two or 0, and then no
    // rounding up is due: 8 gives 3, 10 gives 4.
    const int32_t y = x & sub(x, 1);
    return y != 0 ? log2floor(x) + 1 : log2floor(x);
}

// ---- arithmetic and angles ----

int32_t Utils::abs(int32_t x) {
    // -2147483648 has no positive counterpart in 32 bits and comes back unchanged.
    return x < 0 ? sub(0, x) : x;
}

int32_t Utils::min(int32_t a, int32_t b) {
    return a < b ? a : b;
}

int32_t Utils::max(int32_t a, int32_t b) {
    return b < a ? a : b;
}

int32_t Utils::sign(double x, double epsilon) {
    // Both limits are exclusive, so a value equal to epsilon counts as 0, and so does NaN.
    if (x > epsilon) return 1;
    if (x < -epsilon) return -1;
    return 0;
}

double Utils::fract(double x) {
    // The part above the floor, so never negative for ordinary values: -0.25 gives 0.75.
    return x - floorInt(x);
}

int32_t Utils::clampi(int32_t x, int32_t lo, int32_t hi) {
    if (x <= lo) return lo;
    if (x > hi) return hi;
    return x;
}

double Utils::clamp(double x, double lo, double hi) {
    // NaN fails both comparisons and is returned as it came.
    if (x <= lo) return lo;
    if (x > hi) return hi;
    return x;
}

double Utils::interp(double a, double b, double t) {
    // t isn't limited to 0 to 1; values outside it extrapolate beyond a or b.
    return (1 - t) * a + b * t;
}

double Utils::mod(double a, double b) {
    // A floored remainder, which takes the sign of b: mod(-1, 3) is 2, where std::fmod would give
    // -1.
    return a - floorInt(a / b) * b;
}

double Utils::getAngle(double a, double b) {
    // Finds the angle equal to b, up to full turns, that lies within half a turn of a. b is first
    // moved into the same turn as a, after which the two differ by less than a full turn and one
    // correction is enough. For a = 0.1 and b = 6.2 the difference is 6.1, above pi, so the result
    // is about -0.083.
    const int32_t ka = floorInt(a / kTwoPi);
    const int32_t kb = floorInt(b / kTwoPi);
    double d = (b - kb * kTwoPi) + ka * kPi + ka * kPi;
    if (d - a > kPi)
        d -= kTwoPi;
    else if (a - d > kPi)
        d += kTwoPi;
    return d;
}

double Utils::smoothstep(double edge0, double edge1, double x) {
    double t = (x - edge0) / (edge1 - edge0);
    // Written as a negation so that NaN, which arises as 0 / 0 when both edges equal x, becomes 0
    // too.
    if (!(t > 0)) t = 0;
    if (t > 1) t = 1;
    return (3 - (t + t)) * t * t;
}

double Utils::toRadians(double degrees) {
    return degrees * kPi / 180;
}

double Utils::toDegrees(double radians) {
    return radians * 180 / kPi;
}

double Utils::luminance(double r, double g, double b) {
    // The weights add up to 1, so a grey keeps its own value.
    return 0.587 * g + 0.299 * r + 0.114 * b;
}

double Utils::luminancei(int32_t c) {
    // Red sits in bits 16 to 23, green in 8 to 15, blue in 0 to 7; anything higher is ignored.
    const double red = (c >> 16) & 255, green = (c >> 8) & 255, blue = c & 255;
    return (green / 255) * 0.587 + (red / 255) * 0.299 + (blue / 255) * 0.114;
}

// ---- conversions and packed coordinates ----

int32_t Utils::toSigned8(int32_t x) {
    // Expects a byte from 0 to 255: 200 becomes -56. Nothing is masked, so a larger input is
    // merely lowered by 256.
    return x < 128 ? x : sub(x, 256);
}

int32_t Utils::toSigned16(int32_t x) {
    return x < 32768 ? x : sub(x, 65536);
}

double Utils::toUnsigned32(int32_t x) {
    // The result is a double because values such as 4294967295, which -1 gives, don't fit an
    // int32_t.
    return x >= 0 ? x : x + 4294967296.0;
}

int32_t Utils::getIdx(int32_t x, int32_t y) {
    // OFF moves both coordinates so that negative ones can be packed too. getX and getY undo this
    // as long as x + OFF is from 0 to WIDTH - 1 and y + OFF isn't negative; beyond that,
    // neighbouring rows would share indices.
    return add(add(x, OFF), mul(add(y, OFF), WIDTH));
}

int32_t Utils::getX(int32_t idx) {
    return sub(idx % WIDTH, OFF);
}

int32_t Utils::getY(int32_t idx) {
    return sub(floorInt(static_cast<double>(idx) / WIDTH), OFF);
}

// ---- arrays ----

bool Utils::contains(const rt::Dynamic& value, rt::ArrayObj* array) {
    const auto& items = arrayOf(array).items;
    // Comparing with a text may run an element's own toString, which may change the array:
    // walk by index against the current length and hold the element while comparing.
    for (size_t i = 0; i < items.size(); ++i) {
        const rt::Dynamic item = items[i];
        if (rt::dynamicEquals(item, value)) return true;
    }
    return false;
}

void Utils::clear(rt::ArrayObj* array) {
    // Empties the array in place, so everyone holding it sees it empty.
    arrayOf(array).items.clear();
}

// Gives the first position whose key is not below value, or the length when there is none. The
// array must be ascending by the field. For keys 1, 3, 3, 5 and value 3 the result is 1. A missing
// key counts as not below, which sends the search left.
int32_t Utils::findLeftmost(rt::ArrayObj* array, const rt::String& field, double value) {
    const auto& items = arrayOf(array).items;
    int32_t lo = 0, hi = static_cast<int32_t>(items.size());
    while (lo < hi) {
        const int32_t mid = (lo + hi) >> 1;
        const rt::Dynamic key = keyAt(items, mid, field);
        if (!key.isNull() && rt::toNumber(key) < value)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Gives the last position whose key is not above value, or -1 when there is none. On keys 1, 3, 3,
// 5 and value 3 it gives 2, so with findLeftmost it brackets the run of equal keys. A missing key
// counts as not above here, which sends the search right.
int32_t Utils::findRightmost(rt::ArrayObj* array, const rt::String& field, double value) {
    const auto& items = arrayOf(array).items;
    int32_t lo = 0, hi = static_cast<int32_t>(items.size());
    while (lo < hi) {
        const int32_t mid = (lo + hi) >> 1;
        const rt::Dynamic key = keyAt(items, mid, field);
        if (!key.isNull() && rt::toNumber(key) > value)
            hi = mid;
        else
            lo = mid + 1;
    }
    return hi - 1;
}

void Utils::insertSorted(rt::ArrayObj* array, const rt::String& field, const rt::Dynamic& item) {
    // By name: the field is named by the caller's script, on any object.
    const double key = rt::toNumber(memberOf(item, field));
    // A new item goes in front of those with an equal key. This call also makes the null check on
    // array, so it has to come before array is used below.
    const int32_t at = findLeftmost(array, field, key);
    auto& items = array->items;
    // The search's getters may have shortened the array meanwhile.
    const size_t place = std::min(static_cast<size_t>(at), items.size());
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(place), item);
}

// ---- weighted draws ----

double Utils::pdfToCDF(rt::ArrayObj* weights) {
    // Replaces each weight by the sum up to and including it: {1, 2, 3} becomes {1, 3, 6} and 6 is
    // returned. Weights must not be negative, or the sums stop ascending and drawCDF can't search
    // them. Running it again on the same array would sum the sums.
    double sum = 0;
    for (auto& entry : arrayOf(weights).items) {
        sum += rt::toNumber(entry);
        entry = rt::Dynamic(sum);
    }
    return sum;
}

double Utils::pdfToCDF(std::span<double> weights) {
    double sum = 0;
    for (double& entry : weights) {
        sum += entry;
        entry = sum;
    }
    return sum;
}

int32_t Utils::drawCDF(rt::ArrayObj* cdf, double r, bool scale) {
    const auto& items = arrayOf(cdf).items;
    const int32_t length = static_cast<int32_t>(items.size());
    // A negative r asks for a number of its own, which has to be fetched before the scaling.
    if (r < 0) r = generalRandom();
    // The last entry is the total, so an r from 0 to 1 is stretched over the whole table: on {1,
    // 3, 6}, 0.5 becomes 3 and picks index 1. Without scale, r is taken in the table's own units,
    // and one above the total gives the length. An empty table gives 0, which is no valid index.
    if (scale) r *= length > 0 ? rt::toNumber(items.back()) : 0;
    return lowerBound(length, r, [&](int32_t i) { return rt::toNumber(items[i]); });
}

int32_t Utils::drawCDF(std::span<const double> cdf, double r, bool scale) {
    const int32_t length = static_cast<int32_t>(cdf.size());
    if (r < 0) r = generalRandom();
    if (scale) r *= length > 0 ? cdf.back() : 0;
    return lowerBound(length, r, [&](int32_t i) { return cdf[i]; });
}

void Utils::removeCDF(rt::ArrayObj* cdf, int32_t index) {
    auto& items = arrayOf(cdf).items;
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return;
    const double before = index == 0 ? 0 : rt::toNumber(items[index - 1]);
    // Takes one weight out of the running sums while keeping the length, so other indices stay
    // valid. Removing index 1 from {1, 3, 6} gives a delta of -2 and leaves {1, 1, 4}; equal
    // neighbours resolve to the first, so index 1 isn't drawn again. The delta is computed ahead
    // of the loop because the loop overwrites the entry it comes from.
    const double delta = before - rt::toNumber(items[index]);
    for (size_t i = index; i < items.size(); ++i) items[i] = rt::Dynamic(rt::toNumber(items[i]) + delta);
}

void Utils::removeCDF(std::span<double> cdf, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= cdf.size()) return;
    const double before = index == 0 ? 0 : cdf[index - 1];
    const double delta = before - cdf[index];
    for (size_t i = index; i < cdf.size(); ++i) cdf[i] += delta;
}

// ---- shuffles ----

void Utils::shuffle(rt::ArrayObj* array, const rt::Dynamic& random) {
    auto& items = arrayOf(array).items;
    int32_t m = static_cast<int32_t>(items.size());
    while (m > 1) {
        // Positions from m on are already final. The draw is made before m shrinks, so an element
        // may be swapped with itself and stay in place.
        const int32_t j = drawBelow(m, random);
        --m;
        // The random function may have changed the array; stop rather than index past it.
        if (static_cast<size_t>(m) >= items.size()) return;
        std::swap(items[m], items[j]);
    }
}

void Utils::shuffleN(rt::ArrayObj* array, int32_t n, const rt::Dynamic& random) {
    auto& items = arrayOf(array).items;
    // Moves whole blocks of n elements and keeps the order inside each. Elements left over at the
    // end stay put: 7 items with n = 3 make two blocks, and the last item isn't touched.
    const int32_t blocks = toInt(static_cast<double>(items.size()) / n);
    int32_t i = blocks;
    int64_t base = static_cast<int64_t>(blocks) * n;
    while (i > 1) {
        const int32_t j = drawBelow(i, random);
        --i;
        // Keeps base equal to i * n, the start of the block being settled.
        base -= n;
        // The random function runs script code that may have shortened the array, so the size is
        // checked again before any block is swapped.
        if (static_cast<size_t>(blocks) * n > items.size()) return;
        for (int32_t k = 0; k < n; ++k) std::swap(items[base + k], items[static_cast<int64_t>(j) * n + k]);
    }
}

// ---- hash-like numbers ----

namespace {
double frandOf(double v) {
    // Scaling the sine up and keeping the fraction scatters nearby inputs, yet equal inputs give
    // equal results; no state is involved.
    const double s = std::sin(v) * Utils::RAND_SCALAR;
    return s - floorInt(s);
}
}  // namespace

double Utils::frand(double x) {
    return frandOf(x * RAND_X);
}

double Utils::frand2(double x, double y) {
    // Every extra coordinate adds its own weighted term, so with y = 0 this equals frand(x).
    return frandOf(x * RAND_X + y * RAND_Y);
}

double Utils::frand3(double x, double y, double z) {
    return frandOf(x * RAND_X + y * RAND_Y + z * RAND_Z);
}

double Utils::frand4(double x, double y, double z, double w) {
    return frandOf(x * RAND_X + y * RAND_Y + z * RAND_Z + w * RAND_W);
}

// ---- normal deviates ----

std::pair<double, double> Utils::gaussianPair(const rt::Dynamic& random) {
    // The polar method: points are drawn in the square from -1 to 1 until one falls inside the
    // unit circle, which then yields two independent deviates. The random function has to vary,
    // since one that returns 0.5 forever gives s = 0 each time and the loop doesn't end.
    for (;;) {
        const double u = 2 * callRandom(random) - 1;
        const double v = 2 * callRandom(random) - 1;
        const double s = v * v + u * u;
        // Zero is refused because its logarithm is infinite; the negated test refuses NaN as well.
        if (!(s < 1) || s == 0) continue;
        const double m = std::sqrt(-2 * std::log(s) / s);
        return {m * u, m * v};
    }
}

rt::Dynamic Utils::getGaussian2(const rt::Dynamic& random) {
    // Makes a fresh pair on each call and leaves the spare of getGaussian alone.
    const auto [first, second] = gaussianPair(random);
    auto pair = rt::make<rt::AnonObj>();
    pair->set("first", rt::Dynamic(first));
    pair->set("second", rt::Dynamic(second));
    return rt::Dynamic(pair);
}

double Utils::getGaussian(const rt::Dynamic& random) {
    // Each pair serves two calls, the second without calling random. After a change of random
    // function, the first result may thus still come from the earlier one.
    if (!std::isnan(nextGaussian)) {
        const double kept = nextGaussian;
        nextGaussian = std::nan("");
        return kept;
    }
    const auto [first, second] = gaussianPair(random);
    nextGaussian = second;
    return first;
}

double Utils::generalRandom() {
    // A value from RunSeed takes precedence; the thread's own engine is used when it supplies
    // none.
    if (const auto seeded = RunSeed::draw(RunSeed::Source::General)) return *seeded;
    // One generator per thread: no lock, and each is seeded from the clock and the thread.
    thread_local std::mt19937_64 engine(
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
        std::hash<std::thread::id>()(std::this_thread::get_id()));
    return std::generate_canonical<double, 53>(engine);
}

rt::Dynamic Utils::generalRandomFunction() {
    // Created on first use and then shared by all callers.
    static const rt::Dynamic f =
        rt::makeFunction([](std::span<const rt::Dynamic>) { return rt::Dynamic(generalRandom()); }, 0);
    return f;
}

// ---- number texts ----

rt::String Utils::addCommas(double x) {
    // Formats the size without its sign, so flooring acts alike on both sides of zero; the minus
    // is put back last.
    const double a = std::fabs(x);
    int32_t w = floorInt(a);
    int32_t c = floorInt((a - w) * 100 + 0.5);
    // Rounding can reach a full unit: 1.999 gives 100 hundredths, which carries over to "2".
    if (c >= 100) {
        w = add(w, 1);
        c = 0;
    }
    std::string text = withCommas(w);
    // Hundredths show as two digits or not at all: 1234.5 gives "1,234.50" and 1234 gives "1,234".
    if (c != 0) text += "." + twoDigitText(c);
    if (x < 0) text = "-" + text;
    return rt::String(text);
}

rt::String Utils::digits4(int32_t x, int32_t d) {
    const int32_t q = floorInt(static_cast<double>(x) / d);
    // From 100 units on the decimal is dropped and the value is rounded: 123600 with d = 1000
    // gives "124".
    if (q >= 100) return rt::String(decimal(floorInt(static_cast<double>(x) / d + 0.5)));
    // Below that, one decimal is cut off, not rounded: 12345 with d = 1000 leaves 345, then 3, and
    // gives "12.3".
    const int32_t t = floorInt(static_cast<double>(mul(sub(x, mul(q, d)), 10)) / d);
    if (t == 0) return rt::String(decimal(q));
    return rt::String(decimal(q) + "." + decimal(t));
}

rt::String Utils::largeNumberFormat(int32_t x) {
    if (x >= 1000000) return rt::String(std::string(digits4(x, 1000000).view()) + "M");
    // From 1000 to 9999, round thousands alone are shortened: 3000 gives "3K" while 3500 stays
    // "3500". From 10000 on precision is given up, so 12345 gives "12.3K".
    if (x >= 10000 || (x >= 1000 && x <= 9999 && x % 1000 == 0))
        return rt::String(std::string(digits4(x, 1000).view()) + "K");
    return rt::String(decimal(x));
}

rt::String Utils::largeNumberFormat2(double x) {
    // The limit looks at the size, so large negative values are shortened too; 1234567 gives
    // "1,235K".
    if (std::fabs(x) > 999999) return rt::String(std::string(addCommas(floorInt(x / 1000 + 0.5)).view()) + "K");
    return addCommas(x);
}

rt::String Utils::oneDecimal(double x) {
    int32_t w = floorInt(x);
    int32_t t = floorInt((x - w) * 10 + 0.5);
    // 2.96 rounds to ten tenths, which carries over to "3".
    if (t >= 10) {
        w = add(w, 1);
        t = 0;
    }
    if (t == 0) return rt::String(decimal(w));
    return rt::String(decimal(w) + "." + decimal(t));
}

rt::String Utils::twoDigits(int32_t x) {
    return rt::String(x < 10 ? "0" + decimal(x) : decimal(x));
}

// ---- colours ----

double Utils::getColor(int32_t color, int32_t shift) {
    // The shift is the bit position of the channel; the mask also drops the sign bits that
    // shifting a negative colour brings in.
    return ((color >> (shift & 31)) & 255) / 255.0;
}

int32_t Utils::setColor(int32_t color, int32_t shift, double value) {
    // The bits are merged with those already there, so the channel should be 0 beforehand: 0x0F
    // combined with 0xF0 gives 0xFF.
    return color | shl(byteOf(value), shift);
}

int32_t Utils::HSVtoRGB(double h, double s, double v) {
    if (v <= 0) v = 0;
    if (v > 1) v = 1;
    // Without saturation the hue has no effect, and all three channels equal the brightness.
    if (s <= 0) {
        const int32_t grey = floorInt(v * 255 + 0.5);
        return shl(grey, 16) | shl(grey, 8) | grey;
    }
    if (s > 1) s = 1;
    if (h <= 0) h = 0;
    if (h > 360) h = 360;
    // 360 degrees is the same hue as 0, and would otherwise reach sector 6, which has no case.
    if (h == 360) h = 0;
    const double chroma = s * v;
    const double hh = h / 60;
    // chroma is the span between the strongest and the weakest channel, x the channel in between,
    // and m the amount added to all three to reach v. For h = 90 and s = v = 1, hh is 1.5 and x is
    // 0.5; sector 1 gives red 0.5, green 1 and blue 0, packed as 0x80FF00.
    const double x = (1 - std::fabs(std::fmod(hh, 2) - 1)) * chroma;
    const double m = v - chroma;
    double r = 0, g = 0, b = 0;
    switch (floorInt(hh)) {
    case 0: r = chroma, g = x; break;
    case 1: r = x, g = chroma; break;
    case 2: g = chroma, b = x; break;
    case 3: g = x, b = chroma; break;
    case 4: r = x, b = chroma; break;
    case 5: r = chroma, b = x; break;
    default: break;  // only a NaN hue lands here
    }
    return shl(byteOf(r + m), 16) | shl(byteOf(g + m), 8) | byteOf(b + m);
}

// ---- error printers ----

void Utils::printStackTrace(const rt::Dynamic& value) {
    // __LINE__ is expanded here, so the position names this method's line and not the shared
    // helper's.
    traceWithStack(value, TraceOutput::currentCallStack(), __LINE__, "printStackTrace");
}

void Utils::printExceptionTrace(const rt::Dynamic& value) {
    // Takes the frames from HandledStack instead of the current call stack.
    // TraceOutput::serveInterpreter also hands this function to the interpreter.
    traceWithStack(value, rt::HandledStack::current(), __LINE__, "printExceptionTrace");
}

// Publishes the members under the names scripts use. The casts pick the array overloads of
// drawCDF, removeCDF and pdfToCDF; the span ones stay native. By its defaults, drawCDF called with
// just a table draws its own number and scales it.
void Utils::reflect(rt::ClassBuilder<Utils>& c) {
    using U = Utils;
    // The order is the class's static member list, which scripts can enumerate.
    c.name(kClassName)
        .noCtor()
        .staticMethod("numberOfOnes", &U::numberOfOnes)
        .staticField("MultiplyDeBruijnBitPosition", &U::MultiplyDeBruijnBitPosition)
        .staticMethod("numberOfTrailingZeros", &U::numberOfTrailingZeros)
        .staticMethod("numberOfLeadingZeros", &U::numberOfLeadingZeros)
        .staticMethod("nearestPowerOf2", &U::nearestPowerOf2)
        .staticMethod("abs", &U::abs)
        .staticMethod("min", &U::min)
        .staticMethod("max", &U::max)
        .staticMethod("sign", &U::sign, {rt::Dynamic(0.0)})
        .staticMethod("fract", &U::fract)
        .staticMethod("clampi", &U::clampi)
        .staticMethod("clamp", &U::clamp)
        .staticMethod("interp", &U::interp)
        .staticMethod("mod", &U::mod)
        .staticMethod("getAngle", &U::getAngle)
        .staticMethod("smoothstep", &U::smoothstep)
        .staticMethod("toRadians", &U::toRadians)
        .staticMethod("toDegrees", &U::toDegrees)
        .staticMethod("luminance", &U::luminance)
        .staticMethod("luminancei", &U::luminancei)
        .staticMethod("pow2", &U::pow2)
        .staticMethod("log2floor", &U::log2floor)
        .staticMethod("log2ceil", &U::log2ceil)
        .staticMethod("contains", &U::contains)
        .staticMethod("drawCDF", static_cast<int32_t (*)(rt::ArrayObj*, double, bool)>(&U::drawCDF),
                      {rt::Dynamic(-1.0), rt::Dynamic(true)})
        .staticMethod("removeCDF", static_cast<void (*)(rt::ArrayObj*, int32_t)>(&U::removeCDF))
        .staticMethod("pdfToCDF", static_cast<double (*)(rt::ArrayObj*)>(&U::pdfToCDF))
        .staticMethod("shuffle", &U::shuffle)
        .staticMethod("shuffleN", &U::shuffleN)
        .staticMethod("findLeftmost", &U::findLeftmost)
        .staticMethod("findRightmost", &U::findRightmost)
        .staticMethod("insertSorted", &U::insertSorted)
        .staticMethod("addCommas", &U::addCommas)
        .staticMethod("digits4", &U::digits4)
        .staticMethod("largeNumberFormat", &U::largeNumberFormat)
        .staticMethod("largeNumberFormat2", &U::largeNumberFormat2)
        .staticMethod("oneDecimal", &U::oneDecimal)
        .staticMethod("twoDigits", &U::twoDigits)
        .staticMethod("toSigned8", &U::toSigned8)
        .staticMethod("toSigned16", &U::toSigned16)
        .staticMethod("toUnsigned32", &U::toUnsigned32)
        .constant("RED", rt::Dynamic(RED))
        .constant("GREEN", rt::Dynamic(GREEN))
        .constant("BLUE", rt::Dynamic(BLUE))
        .constant("ALPHA", rt::Dynamic(ALPHA))
        .staticMethod("getColor", &U::getColor)
        .staticMethod("setColor", &U::setColor)
        .staticMethod("printStackTrace", &U::printStackTrace)
        .staticMethod("printExceptionTrace", &U::printExceptionTrace)
        .constant("RAND_X", rt::Dynamic(RAND_X))
        .constant("RAND_Y", rt::Dynamic(RAND_Y))
        .constant("RAND_Z", rt::Dynamic(RAND_Z))
        .constant("RAND_W", rt::Dynamic(RAND_W))
        .constant("RAND_SCALAR", rt::Dynamic(RAND_SCALAR))
        .staticMethod("frand", &U::frand)
        .staticMethod("frand2", &U::frand2)
        .staticMethod("frand3", &U::frand3)
        .staticMethod("frand4", &U::frand4)
        .staticField("nextGaussian", &U::nextGaussian)
        .staticMethod("getGaussian", &U::getGaussian)
        .staticMethod("getGaussian2", &U::getGaussian2)
        .staticMethod("clear", &U::clear)
        .constant("WIDTH", rt::Dynamic(WIDTH))
        .constant("OFF", rt::Dynamic(OFF))
        .staticMethod("getIdx", &U::getIdx)
        .staticMethod("getX", &U::getX)
        .staticMethod("getY", &U::getY)
        .staticMethod("HSVtoRGB", &U::HSVtoRGB);
}

}  // namespace quonda::common
