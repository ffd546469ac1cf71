/*
 * Generates repeatable random numbers from two 64-bit state words. nextFloat and nextInt each
 * consume exactly one xorshift128plus step, so the number and order of draws decide the later
 * values. createFromInt spreads a 32-bit seed over both words, and create picks that seed from
 * RunSeed or the clock. write and read carry the state as four 32-bit halves, after which the
 * sequence goes on where it stood.
 */
#include "quonda/common/Random.h"

#include <chrono>
#include <cmath>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/RunSeed.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace rt {

// State words reach scripts as numbers: read as the signed 64-bit value, written from an
// Int (sign-extended) or from any number truncated toward zero.
template <>
struct Conv<quonda::common::Word64> {
    static quonda::common::Word64 from(const Dynamic& v) {
        if (v.isInt()) return static_cast<uint64_t>(static_cast<int64_t>(v.asInt()));
        double d = argToNumber(v);
        // Written as a negated test so that NaN, which fails both comparisons, lands here too.
        // Casting such values to int64_t would be undefined; they become the lone top bit instead.
        // The upper bound is excluded because 2^63 does not fit in int64_t.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return uint64_t{1} << 63;
        return static_cast<uint64_t>(static_cast<int64_t>(d));
    }
    static Dynamic to(quonda::common::Word64 w) noexcept {
        return Dynamic::number(static_cast<double>(static_cast<int64_t>(w.bits)));
    }
};

}  // namespace rt

namespace quonda::common {

namespace {

constexpr double INV_32_PRECISION = 2.3283064365386963e-10;  // 2^-32, exact

// The low half goes through uint32_t so that a negative one does not sign-extend over the high
// half: joinHalves(1, -1) is 0x1FFFFFFFF.
uint64_t joinHalves(int32_t high, int32_t low) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) | static_cast<uint32_t>(low);
}

// One step mapped onto [0, 1]; the two halves are added in this order so that results
// match bit for bit across implementations.
double toUnit(uint64_t n) {
    double lo = static_cast<double>(static_cast<uint32_t>(n));
    double hi = static_cast<double>(static_cast<uint32_t>(n >> 32));
    // The sum can round up, so the result reaches exactly 1 when both halves are at their maximum.
    return (hi + lo * INV_32_PRECISION) * INV_32_PRECISION;
}

}  // namespace

// Takes the words as they are. If both are zero, each step returns zero and leaves the state at
// zero.
Random::Random(Word64 s0, Word64 s1) : state0(s0), state1(s1) {}

int32_t Random::prng(int32_t x) {
    // The product wraps before the remainder, so this is not the textbook Park-Miller
    // chain; the remainder keeps the product's sign.
    auto product = static_cast<int32_t>(static_cast<uint32_t>(x) * 16807u);
    // Only the ends of the int range are changed here: 2147483647 and -2147483647 become 0, and
    // -2147483648 becomes -1. Starting from 1, the chain gives 16807, 282475249, 1622647863.
    return product % 2147483647;
}

rt::Ref<Random> Random::createFromInt(int32_t seed) {
    int32_t a = prng(seed);
    int32_t b = prng(a);
    int32_t c = prng(b);
    // A zero half would let the state collapse; the chain above already used the raw values.
    auto nonZero = [](int32_t v) { return v == 0 ? 1 : v; };
    // Seed 0 stays 0 along the whole chain, so all four halves become 1 and both words start as
    // 0x100000001.
    auto r = rt::make<Random>(joinHalves(nonZero(seed), nonZero(a)), joinHalves(nonZero(b), nonZero(c)));
    // These steps are thrown away to mix the seed into both words; another count would shift the
    // sequence of every seed.
    for (int i = 0; i < 15; ++i) r->xorshift128plus();
    return r;
}

// With a run seed, the draw in [0, 1) is scaled to a whole number below 2^32 before it becomes the
// seed. Otherwise the clock is rounded to whole seconds, 1500 ms giving 2, so generators created
// within the same rounded second start alike.
rt::Ref<Random> Random::create() {
    if (const auto seeded = RunSeed::draw(RunSeed::Source::Create))
        return createFromInt(rt::truncateToInt32(std::floor(*seeded * MAX_32_PRECISION)));
    using namespace std::chrono;
    double ms = static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
    return createFromInt(rt::truncateToInt32(std::floor(ms / 1000 + 0.5)));
}

// Both old words are read before either is overwritten. From state (1, 2), state0 becomes 2,
// state1 becomes 8388675, and the result is their sum, 8388677, which wraps at 64 bits.
Word64 Random::xorshift128plus() {
    uint64_t s1 = state0;
    uint64_t s0 = state1;
    state0 = s0;
    s1 ^= s1 << 23;
    state1 = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return state1.bits + s0;
}

double Random::nextFloat() {
    return toUnit(xorshift128plus());
}

int32_t Random::nextInt(int32_t min, int32_t max) {
    double f = toUnit(xorshift128plus());
    // The subtraction is unsigned so that an overflow wraps instead of being undefined. For min 1
    // and max 7, a draw of 0.5 gives 0.5 * 6 + 1 = 4. With min below max, max itself comes out
    // only when rounding lifts the sum to it.
    auto d = static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(max) - static_cast<uint32_t>(min)));
    return rt::truncateToInt32(std::floor(f * d + min));
}

// The order is low half then high half, state0 before state1; read depends on exactly this order.
void Random::write(BytesOutput* output) const {
    rt::checkNotNull(output);
    output->writeInt32(static_cast<int32_t>(static_cast<uint32_t>(state0)));
    output->writeInt32(static_cast<int32_t>(static_cast<uint32_t>(state0.bits >> 32)));
    output->writeInt32(static_cast<int32_t>(static_cast<uint32_t>(state1)));
    output->writeInt32(static_cast<int32_t>(static_cast<uint32_t>(state1.bits >> 32)));
}

void Random::read(BytesInput* input) {
    rt::checkNotNull(input);
    // Separate statements fix the order of the reads, which function arguments would not. The
    // state is assigned only after all four, so a read that throws leaves it unchanged.
    int32_t lo0 = input->readInt32();
    int32_t hi0 = input->readInt32();
    int32_t lo1 = input->readInt32();
    int32_t hi1 = input->readInt32();
    state0 = joinHalves(hi0, lo0);
    state1 = joinHalves(hi1, lo1);
}

// Does not advance this generator: the copy yields the same values next, and the two then run
// independently.
rt::Ref<Random> Random::copy() const {
    return rt::make<Random>(state0, state1);
}

void Random::set(const Random* other) {
    rt::checkNotNull(other);
    state0 = other->state0;
    state1 = other->state1;
}

void Random::reflect(rt::ClassBuilder<Random>& c) {
    c.name("com.brellwick.quonda.common.Random")
        .ctor<Word64, Word64>()
        .field("state0", &Random::state0)
        .field("state1", &Random::state1)
        .method("nextFloat", &Random::nextFloat)
        .method("nextInt", &Random::nextInt)
        .method("write", &Random::write)
        .method("read", &Random::read)
        .method("copy", &Random::copy)
        .method("set", &Random::set)
        .method("xorshift128plus", &Random::xorshift128plus)
        .staticMethod("createFromInt", &Random::createFromInt)
        .staticMethod("create", &Random::create)
        .constant("MAX_32_PRECISION", rt::Dynamic(MAX_32_PRECISION))
        .staticMethod("prng", &Random::prng);
}

}  // namespace quonda::common
