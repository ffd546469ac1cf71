/*
 * Pins a seeded generator stage by stage: the multiplicative chain that turns a seed into state,
 * the raw 64-bit steps, and the integers and floats drawn from them. The state is two 64-bit words
 * that draws advance, so generators stay comparable only while the same number of draws is taken
 * from each. Further tests send the state through its byte record and reach the class by name.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/Random.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

using quonda::common::BytesInput;
using quonda::common::BytesOutput;
using quonda::common::Random;

TEST(RandomTest, SeedOneGivesTheReferenceSequence) {
    auto r = Random::createFromInt(1);
    // The state after the fifteen discarded steps, pinned bit for bit.
    EXPECT_EQ(r->state0, 0xccc20f8de574e074ull);
    EXPECT_EQ(r->state1, 0x71c7a6ab05d2091cull);
    std::vector<int32_t> got;
    // The first float of this seed, about 0.9287, scaled by 100 and floored gives 92; the second,
    // about 0.858, gives 85. The upper bound itself is exclusive.
    for (int i = 0; i < 10; ++i) got.push_back(r->nextInt(0, 100));
    EXPECT_EQ(got, (std::vector<int32_t>{92, 85, 42, 74, 40, 5, 78, 46, 24, 37}));
}

TEST(RandomTest, PrngWrapsBeforeTheRemainder) {
    struct Case {
        int32_t x, expected;
    };
    // The product is cut to 32 signed bits first and the remainder is taken after that. 282475249
    // * 16807 wraps to 1622647863, whereas a remainder of the full product would be 1622650073.
    // For 200000 the product 3361400000 wraps to -933567296, and the remainder keeps the negative
    // sign. INT32_MIN wraps to itself and leaves -1.
    for (auto c : std::vector<Case>{{0, 0},
                                    {1, 16807},
                                    {-1, -16807},
                                    {16807, 282475249},
                                    {282475249, 1622647863},
                                    {200000, -933567296},  // product wraps to a negative value
                                    {INT32_MIN, -1}})
        EXPECT_EQ(Random::prng(c.x), c.expected) << c.x;
}

TEST(RandomTest, SeedingBuildsTheHalvesAndDiscardsFifteenSteps) {
    // Seed 0: the chain stays 0 and every half is replaced by 1.
    auto manual = rt::make<Random>(0x0000000100000001ull, 0x0000000100000001ull);
    // Replacing the zero halves matters because two zero words form a state that the generator
    // cannot leave.
    for (int i = 0; i < 15; ++i) manual->xorshift128plus();
    auto zero = Random::createFromInt(0);
    EXPECT_EQ(zero->state0, manual->state0);
    EXPECT_EQ(zero->state1, manual->state1);

    // Seed 1: halves 1 and 16807, then the next two values of the chain.
    auto one = rt::make<Random>((1ull << 32) | 16807u, (uint64_t(uint32_t(282475249)) << 32) | uint32_t(1622647863));
    // The earlier chain value takes the high half of each word: 1 above 16807, then 282475249
    // above 1622647863. Swapping the halves would change every sequence grown from a seed.
    for (int i = 0; i < 15; ++i) one->xorshift128plus();
    auto seeded = Random::createFromInt(1);
    EXPECT_EQ(seeded->state0, one->state0);
    EXPECT_EQ(seeded->state1, one->state1);
    EXPECT_NE(zero->state0, seeded->state0);
}

TEST(RandomTest, SameSeedCopyAndSetFollowTheSameSequence) {
    auto a = Random::createFromInt(12345);
    auto b = Random::createFromInt(12345);
    // One draw is taken first, so that copy and set have to carry over a state from the middle of
    // the sequence, not a freshly seeded one.
    a->nextFloat();
    b->nextFloat();
    auto c = a->copy();
    auto d = rt::make<Random>(7, 9);
    // The starting words 7 and 9 must be overwritten completely. The loop also shows that the
    // state is not shared: if it were, draws from one generator would advance another and the
    // values would drift apart.
    d->set(a.get());
    for (int i = 0; i < 20; ++i) {
        double v = a->nextFloat();
        EXPECT_EQ(b->nextFloat(), v);
        EXPECT_EQ(c->nextFloat(), v);
        EXPECT_EQ(d->nextFloat(), v);
    }
}

TEST(RandomTest, FirstStepsAndFloatsOfSeedOne) {
    auto r = Random::createFromInt(1);
    EXPECT_EQ(r->xorshift128plus(), 0xedbebcfdf783b52full);
    // A second generator is needed because the raw step above has already used up the first draw.
    // That raw value lies at about 0.9287 of the 64-bit range, which is the float expected here.
    auto f = Random::createFromInt(1);
    EXPECT_DOUBLE_EQ(f->nextFloat(), 0.92869168472635877);
    EXPECT_DOUBLE_EQ(f->nextFloat(), 0.85805333127986083);
}

TEST(RandomTest, NextIntRanges) {
    auto r = Random::createFromInt(99);
    for (int i = 0; i < 1000; ++i) {
        int32_t v = r->nextInt(5, 0);  // reversed bounds: 0 to 4
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 4);
    }
    // The copy serves as a reference for the draw count: one raw step on it must bring it level
    // with r, so equal bounds still consume a draw.
    auto before = r->copy();
    EXPECT_EQ(r->nextInt(3, 3), 3);
    before->xorshift128plus();
    EXPECT_EQ(r->state0, before->state0);  // still one step

    // The span wraps to -1: with f = 0.93 floor lands one below the 32-bit range and keeps
    // its low bits.
    auto w = Random::createFromInt(1);
    // In numbers: floor(0.93 * -1) is -1, and -2147483648 - 1 is -2147483649, whose low 32 bits
    // read as 2147483647.
    EXPECT_EQ(w->nextInt(INT32_MIN, INT32_MAX), INT32_MAX);
}

TEST(RandomTest, AllZeroStateStaysZero) {
    auto r = rt::make<Random>(0, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(r->xorshift128plus(), 0u);
        EXPECT_EQ(r->nextFloat(), 0.0);
        // A float of 0 scales to an offset of 0, so the lower bound comes back each time.
        EXPECT_EQ(r->nextInt(-7, 10), -7);
    }
}

TEST(RandomTest, RecordIsFourLittleEndianHalves) {
    auto r = rt::make<Random>(0x1122334455667788ull, 0x99aabbccddeeff00ull);
    auto out = rt::make<BytesOutput>();
    r->write(out.get());
    // Each word is written low half first, and each half low byte first, so the eight bytes
    // together are the whole word in little-endian order.
    EXPECT_EQ(out->getBytes(), (std::vector<uint8_t>{0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11,  //
                                                     0x00, 0xff, 0xee, 0xdd, 0xcc, 0xbb, 0xaa, 0x99}));

    auto src = Random::createFromInt(4242);
    auto rec = rt::make<BytesOutput>();
    src->write(rec.get());
    // Started from zeros, this generator could yield only 0, so matching draws prove that read
    // filled the state.
    auto dst = rt::make<Random>(0, 0);
    auto in = rt::make<BytesInput>(rec->getBytes());
    dst->read(in.get());
    for (int i = 0; i < 10; ++i) EXPECT_EQ(dst->nextInt(0, 1000), src->nextInt(0, 1000));
}

TEST(RandomTest, ShortRecordFailsAndKeepsTheState) {
    auto r = rt::make<Random>(5, 6);
    // Twelve bytes cover three of the four halves. The words must therefore be assigned only after
    // the whole record has been read, or a failure would leave a mixture of old and new state.
    auto in = rt::make<BytesInput>(std::vector<uint8_t>(12, 0xff));
    EXPECT_THROW(r->read(in.get()), rt::ScriptException);
    EXPECT_EQ(r->state0, 5u);
    EXPECT_EQ(r->state1, 6u);
}

TEST(RandomTest, CreateSeedsFromTheClock) {
    // Two generators within one rounded second are identical; allow one tick of the clock.
    auto a = Random::create();
    auto b = Random::create();
    auto c = Random::create();
    // If the clock ticks between two of the calls, the other neighbouring pair still matches. This
    // relies on no run seed being set, since with one each created generator starts differently.
    EXPECT_TRUE(a->state0 == b->state0 || b->state0 == c->state0);
}

TEST(RandomTest, ReachedByName) {
    const rt::ClassInfo* c = rt::registerClass<Random>();
    rt::Dynamic cls = c->classValue();
    // The second word is given as a float because 2^40 does not fit a 32-bit Int; a double holds
    // it exactly.
    rt::Dynamic r = rt::createInstance(c, std::vector<rt::Dynamic>{rt::Dynamic(-1), rt::Dynamic(1099511627776.0)});
    ASSERT_TRUE(r.as<Random>());
    EXPECT_EQ(r.as<Random>()->state0, ~0ull);  // an Int word is sign-extended
    EXPECT_EQ(r.as<Random>()->state1, 1ull << 40);
    EXPECT_EQ(rt::toNumber(rt::readMember(r, "state1", false)), 1099511627776.0);
    rt::writeMember(r, "state0", rt::Dynamic(5), false);
    EXPECT_EQ(r.as<Random>()->state0, 5u);

    rt::Dynamic seeded = rt::call(rt::readMember(cls, "createFromInt", false), {rt::Dynamic(1)});
    // The same first draw as the typed call gives for seed 1.
    EXPECT_EQ(rt::callMethod(seeded, "nextInt", std::vector<rt::Dynamic>{0, 100}).asInt(), 92);
    EXPECT_EQ(rt::call(rt::readMember(cls, "prng", false), {rt::Dynamic(1)}).asInt(), 16807);
    EXPECT_TRUE(rt::readMember(cls, "MAX_32_PRECISION", false).isNull());  // listed only
}
