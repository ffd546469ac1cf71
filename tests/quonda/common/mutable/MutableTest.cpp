#include "quonda/common/mutable/Mutable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Recorder.h"
#include "quonda/common/mutable/Register.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/event/Register.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Collector.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace quonda::common::mutable_ {
namespace {

using testing::Recorder;

class MutableTest : public ::testing::Test {
protected:
    void SetUp() override {
        event::registerClasses();
        registerClasses();
    }
    // Derived values and their sources hold each other while observed.
    void TearDown() override { rt::Collector::collect(); }
};

// The change test decides both whether set stores and whether it tells anybody.
TEST_F(MutableTest, SetStoresAndNotifiesOnlyOnAChange) {
    auto array = rt::makeArray({rt::Dynamic(1)});
    auto twin = rt::makeArray({rt::Dynamic(1)});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        rt::Dynamic before, after;
        bool changes;
    };
    const Case cases[] = {
        {"null to null", {}, {}, false},
        {"null to 0", {}, rt::Dynamic(0), true},
        {"5 to 5.0", rt::Dynamic(5), rt::Dynamic(5.0), false},
        {"1 to true", rt::Dynamic(1), rt::Dynamic(true), false},
        {"false to 0", rt::Dynamic(false), rt::Dynamic(0), false},
        {"1 to 2", rt::Dynamic(1), rt::Dynamic(2), true},
        {"7 to a text", rt::Dynamic(7), rt::Dynamic("abc"), false},
        {"2.5 to the text 2.5", rt::Dynamic(2.5), rt::Dynamic("2.5"), false},
        {"same texts", rt::Dynamic("ab"), rt::Dynamic(std::string("ab")), false},
        {"other texts", rt::Dynamic("ab"), rt::Dynamic("ac"), true},
        {"NaN to NaN", rt::Dynamic(nan), rt::Dynamic(nan), true},
        {"same array", rt::Dynamic(array), rt::Dynamic(array), false},
        {"equal twin array", rt::Dynamic(array), rt::Dynamic(twin), true},
        {"array to its text", rt::Dynamic(array), rt::Dynamic("[1]"), false},
        {"array to a number", rt::Dynamic(array), rt::Dynamic(1), true},
        {"5 to null", rt::Dynamic(5), {}, true},
    };
    for (const auto& c : cases) {
        auto m = rt::make<Mutable>();
        m->value = c.before;
        Recorder r;
        r.listen(*m);
        m->set(c.after);
        ASSERT_EQ(r.count(), c.changes ? 1u : 0u) << c.what;
        if (c.changes) {
            EXPECT_EQ(rt::toText((*r.olds)[0]), rt::toText(c.before)) << c.what;
            EXPECT_EQ(rt::toText(m->value), rt::toText(c.after)) << c.what;
        } else {
            // The stored value stays, even where the new one is another equal value.
            EXPECT_EQ(m->value.kind(), c.before.kind()) << c.what;
        }
    }
}

TEST_F(MutableTest, ListenersSeeTheNewValueAndTheOldOneInTheEvent) {
    auto m = rt::make<Mutable>();
    rt::Dynamic seen;
    m->addEventListener(Mutable::UPDATED, rt::makeFunction([&](rt::Args a) {
                            auto* e = a[0].as<event::ObjectEvent>();
                            EXPECT_EQ(e->source.asObject(), m.get());
                            EXPECT_EQ(e->type, Mutable::UPDATED);
                            seen = rt::makeArray({e->object, m->get()});
                            return rt::Dynamic();
                        }));
    m->set(rt::Dynamic(3));
    m->set(rt::Dynamic(4));
    EXPECT_EQ(rt::toText(seen).str(), "[3,4]");
}

TEST_F(MutableTest, UpdateForgetsAndAlwaysNotifies) {
    auto m = rt::make<Mutable>();
    Recorder r;
    r.listen(*m);
    m->set(rt::Dynamic(3));
    m->update();
    ASSERT_EQ(r.count(), 2u);
    EXPECT_EQ((*r.olds)[1].asInt(), 3);
    EXPECT_TRUE(m->get().isNull());  // a plain value has nothing to compute
    m->update();
    ASSERT_EQ(r.count(), 3u);
    EXPECT_TRUE((*r.olds)[2].isNull());
}

TEST_F(MutableTest, FireUpdateTellsWithoutTouchingTheValue) {
    auto m = rt::make<Mutable>();
    m->set(rt::Dynamic(1));
    Recorder r;
    r.listen(*m);
    m->fireUpdate(rt::Dynamic("x"));
    ASSERT_EQ(r.count(), 1u);
    EXPECT_EQ(rt::toText((*r.olds)[0]).str(), "x");
    EXPECT_EQ(m->get().asInt(), 1);
}

TEST_F(MutableTest, StaticKeepsItsValueThroughUpdateButNotThroughSet) {
    auto s = rt::make<Static>(rt::Dynamic(2));
    Recorder r;
    r.listen(*s);
    s->update();
    EXPECT_EQ(r.count(), 0u);
    EXPECT_EQ(s->get().asInt(), 2);
    s->set(rt::Dynamic(3));
    ASSERT_EQ(r.count(), 1u);
    EXPECT_EQ((*r.olds)[0].asInt(), 2);
}

// A derived kind's getValue is asked only while nothing is known.
struct Counting : Mutable {
    int asked = 0;
    rt::Dynamic getValue() override {
        ++asked;
        return asked > 1 ? rt::Dynamic(asked) : rt::Dynamic();
    }
};

TEST_F(MutableTest, GetComputesUntilAValueIsKnownThenKeepsIt) {
    auto m = rt::make<Counting>();
    EXPECT_TRUE(m->get().isNull());  // null answers are asked again
    EXPECT_EQ(m->get().asInt(), 2);
    EXPECT_EQ(m->get().asInt(), 2);
    EXPECT_EQ(m->asked, 2);
    m->update();
    EXPECT_EQ(m->get().asInt(), 3);
}

TEST_F(MutableTest, TextForms) {
    auto m = rt::make<Mutable>();
    EXPECT_EQ(m->toString().str(), "null");
    m->set(rt::Dynamic(12));
    EXPECT_EQ(m->toString().str(), "12");
    // Wherever the value is turned into text (a Concat, a trace), the value's text is used.
    EXPECT_EQ(rt::toText(rt::Dynamic(m)).str(), "12");
}

TEST_F(MutableTest, ReachableByName) {
    const rt::Dynamic m =
        rt::createInstance(rt::ClassRegistry::find("com.brellwick.quonda.common.mutable.Mutable"), rt::Args());
    const rt::Dynamic s = rt::createInstance(rt::ClassRegistry::find("com.brellwick.quonda.common.mutable.Static"),
                                             std::vector<rt::Dynamic>{rt::Dynamic(4)});
    Recorder r;
    r.listen(*m.as<Mutable>());
    rt::callMethod(m, "set", std::vector<rt::Dynamic>{rt::Dynamic(1)});
    // Writing the field by name stores without the change test and without an event.
    rt::writeMember(m, "value", rt::Dynamic(9), false);
    EXPECT_EQ(r.count(), 1u);
    EXPECT_EQ(rt::callMethod(m, "get", {}).asInt(), 9);
    EXPECT_EQ(rt::callMethod(s, "get", {}).asInt(), 4);
    rt::callMethod(s, "update", {});
    EXPECT_EQ(rt::callMethod(s, "toString", {}).asString().str(), "4");
    const rt::Dynamic cls = Mutable::staticClassInfo()->classValue();
    EXPECT_EQ(rt::toText(rt::readMember(cls, "UPDATED", false)).str(), "updated");
}

}  // namespace
}  // namespace quonda::common::mutable_
