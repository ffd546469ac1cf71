#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/IntMap.h"
#include "runtime/ScriptException.h"
#include "runtime/ScriptMemory.h"
#include "runtime/StringMap.h"
#include "runtime/TypedArray.h"
#include "runtime/Values.h"

using namespace rt;

namespace {

constexpr size_t kMB = ScriptMemory::kMegabyte;

[[noreturn]] void raise(const std::string& message) {
    throwError(message);
}

// The error a growth ends in, or "(no error)".
std::string failureOf(const std::function<void()>& grow) {
    try {
        grow();
    } catch (const ScriptException& e) {
        return toText(e.value()).str();
    }
    return "(no error)";
}

// Limits of a few megabytes for the test, the default after it.
class ScriptMemoryTest : public ::testing::Test {
protected:
    void SetUp() override { ScriptMemory::setLimit(4 * kMB); }
    void TearDown() override { ScriptMemory::setLimit(ScriptMemory::kDefaultBytes); }
};

// Every kind of storage scripts grow is charged while it lives and credited when it ends:
// an account that kept what ended would fail a long game's scripts at last.
TEST_F(ScriptMemoryTest, WhatIsMadeIsChargedAndWhatEndsIsCredited) {
    struct Case {
        const char* name;
        size_t atLeast;  // what the storage holds
        std::function<Dynamic()> make;
    };
    const Case cases[] = {
        {"string", 100000, [] { return Dynamic(String(std::string(100000, 'x'))); }},
        {"joined string", 200000,
         [] { return Dynamic(String(std::string(100000, 'x')) + String(std::string(100000, 'y'))); }},
        {"array", 10000 * sizeof(Dynamic),
         [] {
             auto a = makeArray();
             for (int32_t i = 0; i < 10000; ++i) a->set(i, Dynamic(i));
             return Dynamic(a);
         }},
        {"anonymous object", 1000 * sizeof(AnonObj::Field),
         [] {
             auto o = make<AnonObj>();
             for (int32_t i = 0; i < 1000; ++i) o->set("f" + std::to_string(i), Dynamic(i));
             return Dynamic(o);
         }},
        {"int map", 10000 * sizeof(Dynamic),
         [] {
             auto m = make<IntMap>();
             for (int32_t i = 0; i < 10000; ++i) m->set(i, Dynamic(i));
             return Dynamic(m);
         }},
        {"string map", 1000 * sizeof(Dynamic),
         [] {
             auto m = make<StringMap>();
             for (int32_t i = 0; i < 1000; ++i) m->set(String("k" + std::to_string(i)), Dynamic(i));
             return Dynamic(m);
         }},
        {"typed array", 100000 * sizeof(float), [] { return Dynamic(make<Float32Array>(100000)); }},
        {"array text", 1000,
         [] {
             auto a = makeArray(std::vector<Dynamic>(500, Dynamic(1)));
             return Dynamic(toText(Dynamic(a)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int64_t before = ScriptMemory::held();
        {
            const Dynamic made = c.make();
            EXPECT_GE(ScriptMemory::held() - before, int64_t(c.atLeast));
        }
        EXPECT_EQ(ScriptMemory::held(), before);
    }
}

// Inside a bound a growth past it fails before the heap is asked (a typed array of 8 GB
// would end the test otherwise), charging nothing; the bound is passed from then on.
TEST_F(ScriptMemoryTest, AGrowthPastTheBoundFailsBeforeTheHeapIsAsked) {
    const int64_t before = ScriptMemory::held();
    const std::function<void()> growths[] = {
        [] { make<Float32Array>(INT32_MAX); },
        [] { makeArray()->set(INT32_MAX - 1, Dynamic(1)); },
        [] { String(std::string(3 * kMB, 'x')) + String(std::string(2 * kMB, 'y')); },
        [] {
            auto a = makeArray();
            for (;;) a->reserve(a->items.size() + 1000), a->items.resize(a->items.size() + 1000);
        },
    };
    for (const auto& grow : growths) {
        {
            const ScriptMemory::Bound bound(&raise);
            EXPECT_EQ(failureOf(grow), "The script ran past its memory budget (4 MB)");
            EXPECT_TRUE(bound.passed());
            EXPECT_TRUE(ScriptMemory::passed());
        }
        EXPECT_EQ(ScriptMemory::held(), before);
    }
}

// A bound inside another shares its room; one that is not enforced lets growth through
// and is found passed when asked; a bound from a baseline counts what was made since then.
TEST_F(ScriptMemoryTest, BoundsNestAndCountFromTheirStart) {
    const ScriptMemory::Bound outer(&raise);
    const String three(std::string(3 * kMB, 'x'));
    {
        const ScriptMemory::Bound inner(&raise);
        EXPECT_NE(failureOf([] { String(std::string(2 * kMB, 'y')); }), "(no error)");
        EXPECT_TRUE(inner.passed());
    }
    EXPECT_FALSE(outer.passed());
    {
        const ScriptMemory::Bound checked(&raise, false);
        const String five(std::string(5 * kMB, 'y'));
        EXPECT_FALSE(checked.passed());
        EXPECT_TRUE(ScriptMemory::passed());
    }
    {
        // Counted from before the three megabytes were made: two more do not fit.
        const ScriptMemory::Bound slice(&raise, ScriptMemory::held() - int64_t(3 * kMB));
        EXPECT_NE(failureOf([] { String(std::string(2 * kMB, 'y')); }), "(no error)");
    }
    EXPECT_EQ(failureOf([] { String(std::string(kMB / 2, 'y')); }), "(no error)");
}

// After the first refusal a bound gives room for the error to be made and reported, once.
TEST_F(ScriptMemoryTest, APassedBoundGivesRoomForItsErrorOnce) {
    const ScriptMemory::Bound bound(&raise);
    EXPECT_NE(failureOf([] { String(std::string(5 * kMB, 'x')); }), "(no error)");
    const String report(std::string(4 * kMB, 'r'));  // within the bound and its slack
    EXPECT_NE(failureOf([] { String(std::string(ScriptMemory::kSlackBytes, 'x')); }), "(no error)");
}

// Each run's room starts from what is held, so what runs keep is bounded as a whole: a
// hook that keeps 3 MB more at each run fails at the heap's limit (twice a run's), and
// what another thread ends makes room again.
TEST_F(ScriptMemoryTest, WhatRunsKeepIsBoundedAsAWhole) {
    std::vector<String> kept;
    std::string failure = "(no error)";
    for (int run = 0; run < 10 && failure == "(no error)"; ++run) {
        const ScriptMemory::Bound bound(&raise);
        failure = failureOf([&] { kept.push_back(String(std::string(3 * kMB, 'k'))); });
    }
    EXPECT_EQ(failure, "The scripts hold more than their memory budget (8 MB)");
    EXPECT_EQ(kept.size(), 2u);
    std::thread([moved = std::move(kept)]() mutable { moved.clear(); }).join();
    const ScriptMemory::Bound bound(&raise);
    EXPECT_EQ(failureOf([&] { kept.push_back(String(std::string(3 * kMB, 'k'))); }), "(no error)");
}

}  // namespace
