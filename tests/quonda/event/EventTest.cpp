/*
 * Exercises the base event class and its float and object variants, mostly through the runtime's
 * reflection. Instances are made from a full class name and an argument list, then read back by
 * member name, by calling methods by name and by casting to the C++ type, so registration and C++
 * layout have to agree. The fixture registers the classes before each test, because the lookup by
 * name depends on it. Two compile-time checks on the dispatcher types stop the build when their
 * size changes.
 */
#include "quonda/event/Event.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "quonda/event/EventDispatcher.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/event/Register.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace quonda::event {
namespace {

// Nearly every object is a dispatcher: one without listeners must cost a single pointer.
static_assert(sizeof(IEventDispatcher) == sizeof(rt::RefObj));
// The concrete dispatcher may grow by exactly one pointer; a second field breaks the build here.
static_assert(sizeof(EventDispatcher) == sizeof(IEventDispatcher) + sizeof(void*));

class EventTest : public ::testing::Test {
protected:
    void SetUp() override { registerClasses(); }

    static rt::Dynamic create(const char* name, std::vector<rt::Dynamic> args) {
        const rt::ClassInfo* c = rt::ClassRegistry::find(name);
        EXPECT_NE(c, nullptr) << name;
        return rt::createInstance(c, args);
    }
};

TEST_F(EventTest, TypeNamesKeepTheirTexts) {
    struct Case {
        const char* name;
        const char* cpp;
        const char* text;
    };
    const Case cases[] = {
        {"ADDED", Event::ADDED, "added"},
        {"ADDED_TO_STAGE", Event::ADDED_TO_STAGE, "addedToStage"},
        {"ENTER_FRAME", Event::ENTER_FRAME, "enterFrame"},
        {"UPDATE", Event::UPDATE, "update"},
        {"REMOVED", Event::REMOVED, "removed"},
        {"REMOVED_FROM_STAGE", Event::REMOVED_FROM_STAGE, "removedFromStage"},
        {"RESIZE", Event::RESIZE, "resize"},
    };
    const rt::ClassInfo* info = Event::staticClassInfo();
    const rt::Dynamic cls = info->classValue();
    // Each constant is checked twice, once as the C++ value and once as the registered member,
    // since the two are separate entries that could drift apart.
    for (const auto& c : cases) {
        // Wrapping one side in std::string compares the characters; two plain char pointers would
        // be compared by address.
        EXPECT_EQ(std::string(c.cpp), c.text) << c.name;
        const rt::MemberInfo* listed = nullptr;
        for (const rt::MemberInfo* m : info->ownMembers())
            if (m->name == c.name) listed = m;
        // Must be an ASSERT, because the next lines dereference the member that was found.
        ASSERT_NE(listed, nullptr) << c.name;
        EXPECT_EQ(listed->kind, rt::MemberKind::Constant) << c.name;
        EXPECT_EQ(rt::toText(listed->constant).view(), c.text) << c.name;
        // Listed, but compile-time constants are not read by name.
        EXPECT_TRUE(rt::readMember(cls, c.name, true).isNull()) << c.name;
    }
}

TEST_F(EventTest, ANewEventIsUncancelledWithoutSource) {
    const rt::Dynamic e = create("com.brellwick.quonda.event.Event", {rt::Dynamic("update")});
    EXPECT_EQ(rt::toText(rt::callMethod(e, "getType", {})).view(), "update");
    EXPECT_TRUE(rt::readMember(e, "source", false).isNull());
    EXPECT_FALSE(rt::callMethod(e, "isCancelled", {}).asBool());
    // Cancelling has to show both through the method and through the field read by name.
    rt::callMethod(e, "cancel", {});
    EXPECT_TRUE(rt::callMethod(e, "isCancelled", {}).asBool());
    EXPECT_TRUE(rt::readMember(e, "cancelled", false).asBool());
    // The type is a plain field: getType answers what was written.
    rt::writeMember(e, "type", rt::Dynamic("resize"), false);
    EXPECT_EQ(e.as<Event>()->getType().view(), "resize");
}

TEST_F(EventTest, FloatAndObjectEventsAreMadeByName) {
    const rt::Dynamic f =
        create("com.brellwick.quonda.event.FloatEvent", {rt::Dynamic("enterFrame"), rt::Dynamic(0.25)});
    ASSERT_NE(f.as<FloatEvent>(), nullptr);
    // Exact comparison is fine here: 0.25 has an exact binary representation.
    EXPECT_EQ(f.as<FloatEvent>()->value, 0.25);
    EXPECT_EQ(f.as<FloatEvent>()->type.view(), "enterFrame");
    EXPECT_FALSE(f.as<FloatEvent>()->cancelled);
    // A left-out number is 0.
    EXPECT_EQ(create("com.brellwick.quonda.event.FloatEvent", {rt::Dynamic("u")}).as<FloatEvent>()->value, 0);

    auto payload = rt::make<EventDispatcher>();
    const rt::Dynamic o =
        create("com.brellwick.quonda.event.ObjectEvent", {rt::Dynamic("added"), rt::Dynamic(payload)});
    ASSERT_NE(o.as<ObjectEvent>(), nullptr);
    // Compares addresses, so the event must hold the very object it was given.
    EXPECT_EQ(rt::readMember(o, "object", false).asObject(), payload.get());
    EXPECT_TRUE(rt::readMember(o, "source", false).isNull());
    // The field takes values of differing kinds: it held a dispatcher and now holds the number 3.
    rt::writeMember(o, "object", rt::Dynamic(3), false);
    EXPECT_EQ(rt::toInt(rt::readMember(o, "object", false)), 3);
    EXPECT_TRUE(
        create("com.brellwick.quonda.event.ObjectEvent", {rt::Dynamic("added")}).as<ObjectEvent>()->object.isNull());
}

}  // namespace
}  // namespace quonda::event
