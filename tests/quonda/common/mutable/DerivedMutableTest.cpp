/*
 * Checks the values that are computed from other values: joins, choices, rounding, text conversion
 * and forwarding. A derived value computes its result on the first read and keeps it. It registers
 * for UPDATED on its sources only while it has a listener of its own, so a change travels from
 * source to derived value to Recorder only during that time. Most tests build sources with
 * holding(), attach a Recorder where following matters, change a source with set(), then compare
 * the text and the number of events.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Recorder.h"
#include "quonda/common/mutable/BoolMutable.h"
#include "quonda/common/mutable/Concat.h"
#include "quonda/common/mutable/Concat2.h"
#include "quonda/common/mutable/FloatToIntMutable.h"
#include "quonda/common/mutable/ListMutable.h"
#include "quonda/common/mutable/MutableMutable.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/common/mutable/ToStringMutable.h"
#include "quonda/event/Register.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Collector.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "support/ScriptError.h"

namespace quonda::common::mutable_ {
namespace {

using testing::Recorder;

// Fills the field directly instead of through set(), so preparing a source sends no UPDATED event.
rt::Ref<Mutable> holding(rt::Dynamic v) {
    auto m = rt::make<Mutable>();
    m->value = std::move(v);
    return m;
}

std::string text(Mutable& m) {
    return rt::toText(m.get()).str();
}

class DerivedMutableTest : public ::testing::Test {
protected:
    // Both registrations run again for every test in the process, so they must tolerate being
    // repeated.
    void SetUp() override {
        event::registerClasses();
        registerClasses();
    }
    // Derived values and their sources hold each other while observed.
    void TearDown() override { rt::Collector::collect(); }
};

TEST_F(DerivedMutableTest, Concat2FollowsItsSourcesWhileObserved) {
    auto a = holding(rt::Dynamic(1));
    auto b = holding(rt::Dynamic(2));
    auto joined = rt::make<Concat2>(a, b, rt::String(", "));
    EXPECT_EQ(text(*joined), "1, 2");
    Recorder r;
    r.listen(*joined);
    ASSERT_EQ(r.count(), 1u);  // the first listener hears at once
    // The old value in this first event is the text cached by the read before listening began.
    EXPECT_EQ(rt::toText((*r.olds)[0]).str(), "1, 2");
    b->set(rt::Dynamic(3));
    EXPECT_EQ(r.count(), 2u);
    EXPECT_EQ(text(*joined), "1, 3");

    Recorder second;
    second.listen(*joined);
    EXPECT_EQ(second.count(), 0u);  // only the first listener starts the following
    second.stop(*joined);
    r.stop(*joined);
    // With its last listener gone, the joined value must drop its registrations on both sources;
    // otherwise they would go on holding and notifying it.
    EXPECT_FALSE(a->hasEventListener(Mutable::UPDATED));
    EXPECT_FALSE(b->hasEventListener(Mutable::UPDATED));
}

TEST_F(DerivedMutableTest, AnUnobservedValueKeepsItsLastTextUntilObserved) {
    auto source = holding(rt::Dynamic(1));
    auto shown = rt::make<ToStringMutable>(
        source, rt::makeFunction([](rt::Args a) { return rt::Dynamic("#" + rt::toText(a[0]).str()); }));
    EXPECT_EQ(text(*shown), "#1");
    source->set(rt::Dynamic(2));
    EXPECT_FALSE(source->hasEventListener(Mutable::UPDATED));
    // Nobody listens to the derived value, so it did not hear that the source became 2 and answers
    // from its cache. Listening below makes it compute again and gives "#2".
    EXPECT_EQ(text(*shown), "#1");
    Recorder r;
    r.listen(*shown);
    EXPECT_EQ(text(*shown), "#2");
    // Removing a listener that was never added leaves the registrations alone.
    Recorder stranger;
    stranger.stop(*shown);
    source->set(rt::Dynamic(3));
    EXPECT_EQ(text(*shown), "#3");
}

TEST_F(DerivedMutableTest, ChainsPassChangesAlong) {
    auto source = holding(rt::Dynamic(1.4));
    auto rounded = rt::make<FloatToIntMutable>(source);
    auto label = rt::make<Concat>(rounded, rt::String("%"));
    Recorder r;
    r.listen(*label);
    EXPECT_EQ(text(*label), "1%");
    // Each link hears its source once per change, whatever the depth of the chain.
    const size_t before = r.count();
    source->set(rt::Dynamic(2.5));
    EXPECT_EQ(r.count(), before + 1);
    // The change passes through both links: 2.5 rounds to 3, then "%" is appended.
    EXPECT_EQ(text(*label), "3%");
}

TEST_F(DerivedMutableTest, BoolMutableChoosesByTheConditionsIntegerForm) {
    struct Case {
        const char* what;
        rt::Dynamic cond;
        bool taken;
    };
    // Numbers are cut toward zero before the test, so 0.5 and -0.99 become 0 and choose "no",
    // while -1.5 becomes -1 and chooses "yes". Texts count by their leading integer: "  -3x" gives
    // -3, "abc" gives nothing and counts as false.
    const Case cases[] = {
        {"null", {}, false},
        {"true", rt::Dynamic(true), true},
        {"false", rt::Dynamic(false), false},
        {"2", rt::Dynamic(2), true},
        {"0", rt::Dynamic(0), false},
        {"0.5", rt::Dynamic(0.5), false},
        {"-0.99", rt::Dynamic(-0.99), false},
        {"-1.5", rt::Dynamic(-1.5), true},
        {"text 12", rt::Dynamic("12"), true},
        {"text  -3x", rt::Dynamic("  -3x"), true},
        {"text 0", rt::Dynamic("0"), false},
        {"text abc", rt::Dynamic("abc"), false},
        {"an object", rt::Dynamic(rt::makeArray({rt::Dynamic(1)})), false},
    };
    for (const auto& c : cases) {
        auto b = rt::make<BoolMutable>(holding(c.cond), rt::Dynamic("yes"), rt::Dynamic("no"));
        EXPECT_EQ(text(*b), c.taken ? "yes" : "no") << c.what;
    }
    // A choice that is itself a value is read, and followed.
    auto seven = holding(rt::Dynamic(7));
    auto cond = holding(rt::Dynamic(true));
    auto b = rt::make<BoolMutable>(cond, rt::Dynamic(seven), rt::Dynamic("no"));
    Recorder r;
    r.listen(*b);
    EXPECT_EQ(b->get().asInt(), 7);
    seven->set(rt::Dynamic(8));
    EXPECT_EQ(b->get().asInt(), 8);
    // One event came from starting to listen and one from the change of the chosen value; the
    // condition itself did not change.
    EXPECT_EQ(r.count(), 2u);
}

TEST_F(DerivedMutableTest, TextsOfJoinsAndConcats) {
    EXPECT_EQ(text(*rt::make<Concat>(holding({}), rt::String("%"))), "null%");
    // A null suffix is written out as "null".
    EXPECT_EQ(text(*rt::make<Concat>(holding(rt::Dynamic(1)), rt::String())), "1null");
    EXPECT_EQ(text(*rt::make<ListMutable>(rt::makeArray())), "");
    auto list = rt::makeArray({rt::Dynamic(holding(rt::Dynamic(1))), rt::Dynamic(holding({}))});
    EXPECT_EQ(text(*rt::make<ListMutable>(list, rt::String("/"))), "1/null");
    // A list without a separator joins its items directly, so here "null" is the text of the
    // second item and not of the separator.
    EXPECT_EQ(text(*rt::make<ListMutable>(list)), "1null");
}

TEST_F(DerivedMutableTest, FloatToIntRoundsHalfUpAndKeepsLowBitsBeyondTheRange) {
    struct Case {
        rt::Dynamic in;
        int32_t out;
    };
    // Rounding is floor(x + 0.5): 2.5 gives floor(3.0) = 3 and -2.5 gives floor(-2.0) = -2. Texts
    // use their leading number, so " 4.65e1 pts" is 46.5 and gives 47, while "pts" and "inf" count
    // as 0. A result beyond 32 bits keeps its low bits: 4294967301 is 2^32 + 5 and gives 5. A NaN
    // that is already a number gives INT32_MIN instead of 0.
    const Case cases[] = {
        {rt::Dynamic(2.5), 3},
        {rt::Dynamic(-2.5), -2},
        {rt::Dynamic(-0.5), 0},
        {rt::Dynamic(1.49), 1},
        {{}, 0},
        {rt::Dynamic(true), 1},
        {rt::Dynamic(" 4.65e1 pts"), 47},
        {rt::Dynamic("pts"), 0},
        {rt::Dynamic("inf"), 0},
        {rt::Dynamic(4294967296.0 + 5), 5},
        {rt::Dynamic(std::numeric_limits<double>::quiet_NaN()), INT32_MIN},
    };
    for (const auto& c : cases) {
        auto f = rt::make<FloatToIntMutable>(holding(c.in));
        EXPECT_EQ(f->get().asInt(), c.out) << rt::toText(c.in).str();
    }
    // With a function, its answer is taken as it comes.
    auto half = rt::make<FloatToIntMutable>(
        holding(rt::Dynamic(3)), rt::makeFunction([](rt::Args a) { return rt::Dynamic(a[0].asNumber() / 2); }));
    // Rounding is the default conversion only; a function replaces it, so 3 / 2 stays 1.5.
    EXPECT_EQ(half->get().asFloat(), 1.5);
}

TEST_F(DerivedMutableTest, SetMutableMovesTheRegistration) {
    auto a = holding(rt::Dynamic("a"));
    auto b = holding(rt::Dynamic("b"));
    auto forward = rt::make<MutableMutable>(a);
    Recorder r;
    r.listen(*forward);
    forward->setMutable(a);
    EXPECT_EQ(r.count(), 1u);  // the same value: nothing happens
    forward->setMutable(b);
    EXPECT_EQ(r.count(), 2u);
    EXPECT_EQ(text(*forward), "b");
    a->set(rt::Dynamic("a2"));
    // The count stays at 2 because the move also removed the registration on the old source.
    EXPECT_EQ(r.count(), 2u);
    b->set(rt::Dynamic("b2"));
    EXPECT_EQ(r.count(), 3u);
    EXPECT_EQ(text(*forward), "b2");
}

TEST_F(DerivedMutableTest, MissingSourcesAndFunctionsAreScriptErrors) {
    using testsupport::expectScriptError;
    // Construction and use share one lambda, so these checks fix the error's text and not the step
    // that raises it.
    expectScriptError([] { rt::make<Concat>(nullptr, rt::String("x"))->get(); }, "Null Object Reference");
    expectScriptError(
        [] {
            Recorder r;
            r.listen(*rt::make<BoolMutable>(nullptr, rt::Dynamic(1), rt::Dynamic(2)));
        },
        "Null Object Reference");
    expectScriptError([] { rt::make<ListMutable>(rt::makeArray({rt::Dynamic(3)}))->get(); }, "Null Object Reference");
    expectScriptError([] { rt::make<ToStringMutable>(holding(rt::Dynamic(1)), rt::Dynamic())->get(); },
                      "Null Function Pointer");
    // A failed computation leaves nothing cached: the next read tries again.
    auto source = holding(rt::Dynamic(1));
    int calls = 0;
    auto flaky = rt::make<ToStringMutable>(source, rt::makeFunction([&](rt::Args) {
                                               // Only the first call fails. Had the failed read
                                               // stored a result, the second read would not call
                                               // the function again and "ok" would not appear.
                                               if (++calls == 1) rt::throwError("boom");
                                               return rt::Dynamic("ok");
                                           }));
    expectScriptError([&] { flaky->get(); }, "boom");
    EXPECT_EQ(text(*flaky), "ok");
}

TEST_F(DerivedMutableTest, KindsAreMadeByNameWithTheirArguments) {
    auto a = holding(rt::Dynamic(1));
    auto b = holding(rt::Dynamic(2));
    auto make = [](const char* kind, std::vector<rt::Dynamic> args) {
        const auto* info = rt::ClassRegistry::find(std::string("com.brellwick.quonda.common.mutable.") + kind);
        // ASSERT macros need a function that returns void, so the check in this lambda is an
        // EXPECT.
        EXPECT_NE(info, nullptr) << kind;
        return rt::createInstance(info, rt::Args(args));
    };
    // The separator may be left out when creating by name, and the texts 1 and 2 are then joined
    // directly.
    EXPECT_EQ(rt::toText(make("Concat2", {rt::Dynamic(a), rt::Dynamic(b)})).str(), "12");
    EXPECT_EQ(rt::toText(make("Concat2", {rt::Dynamic(a), rt::Dynamic(b), rt::Dynamic("+")})).str(), "1+2");
    EXPECT_EQ(rt::toText(make("BoolMutable", {rt::Dynamic(a), rt::Dynamic("t"), rt::Dynamic("f")})).str(), "t");
    const rt::Dynamic forward = make("MutableMutable", {rt::Dynamic(a)});
    rt::callMethod(forward, "setMutable", std::vector<rt::Dynamic>{rt::Dynamic(b)});
    EXPECT_EQ(rt::toText(forward).str(), "2");
    EXPECT_EQ(rt::readMember(forward, "mutable", false).asObject(), b.get());
    // Writing a source by name stores it without moving any registration.
    const rt::Dynamic concat = make("Concat", {rt::Dynamic(a), rt::Dynamic("!")});
    Recorder r;
    // Listening first is what registers the value on its source; without it the check on the old
    // source below would fail.
    r.listen(*concat.as<Mutable>());
    rt::writeMember(concat, "first", rt::Dynamic(b), false);
    EXPECT_TRUE(a->hasEventListener(Mutable::UPDATED));
    EXPECT_FALSE(b->hasEventListener(Mutable::UPDATED));
}

}  // namespace
}  // namespace quonda::common::mutable_
