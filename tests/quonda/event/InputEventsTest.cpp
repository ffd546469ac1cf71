/*
 * Checks the touch, key and controller events in three ways: built directly in C++, listed through
 * their class metadata, and created and changed by name. The first way pins the fields a
 * constructor sets by itself, the second the names, numbers and order of the registered constants.
 * The third pins how loosely typed arguments and writes are converted to the type of the field,
 * and what a left-out argument becomes. Creation by name relies on the fixture having registered
 * the classes first.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "quonda/event/ControllerAxisEvent.h"
#include "quonda/event/ControllerButtonEvent.h"
#include "quonda/event/KeyEvent.h"
#include "quonda/event/Register.h"
#include "quonda/event/TEvent.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace quonda::event {
namespace {

class InputEventsTest : public ::testing::Test {
protected:
    void SetUp() override { registerClasses(); }

    // Copies the braced list into the vector that createInstance is given, so that a test can
    // write its arguments inline, with a null value standing for an argument passed as null.
    static rt::Dynamic create(const char* name, std::initializer_list<rt::Dynamic> args) {
        const rt::ClassInfo* c = rt::ClassRegistry::find(name);
        EXPECT_NE(c, nullptr) << name;
        return rt::createInstance(c, std::vector<rt::Dynamic>(args));
    }
};

TEST_F(InputEventsTest, ANewTEventHasNoMovementAndIsFresh) {
    // The two flags combine to 1 | 2 = 3, and testing that for ALT_KEY gives 3 & 4 = 0. The id of
    // -1 must come back as it went in, without being clamped to zero.
    TEvent e("touch_move", -1, 10.5, 20.25, TEvent::SHIFT_KEY | TEvent::CTRL_KEY);
    EXPECT_EQ(e.dx, 0);
    EXPECT_EQ(e.dy, 0);
    EXPECT_FALSE(e.cancelled);
    EXPECT_TRUE(e.source.isNull());
    EXPECT_EQ(e.type.view(), "touch_move");
    EXPECT_EQ(e.id, -1);
    EXPECT_EQ(e.stageX, 10.5);
    EXPECT_EQ(e.modifiers, 3);
    EXPECT_EQ(e.modifiers & TEvent::ALT_KEY, 0);
}

TEST_F(InputEventsTest, ConstantsKeepTheirNumbers) {
    EXPECT_EQ(TEvent::ALT_KEY, 4);
    EXPECT_EQ(ControllerButtonEvent::START, 9);
    EXPECT_EQ(ControllerButtonEvent::BACK, 8);
    EXPECT_EQ(ControllerButtonEvent::DPAD_RIGHT, 15);
    EXPECT_EQ(ControllerAxisEvent::TRIGGER_RIGHT, 5);
    // Constants are listed but not readable by name.
    const rt::ClassInfo* c = rt::ClassRegistry::find("com.brellwick.quonda.event.ControllerButtonEvent");
    ASSERT_NE(c, nullptr);
    std::vector<int32_t> values;
    for (const rt::MemberInfo* m : c->ownMembers())
        if (m->kind == rt::MemberKind::Constant) values.push_back(rt::toInt(m->constant));
    // The comparison covers order as well as values: 9 comes before 8 because the list follows the
    // order of the class's members, not that of the numbers. The values 6 and 7 are not among
    // them, so the list can't be replaced by a plain range.
    EXPECT_EQ(values, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 9, 8, 10, 11, 12, 13, 14, 15}));
}

TEST_F(InputEventsTest, ModifierAndAxisConstantsAreRegisteredWithTheirNumbers) {
    struct Case {
        const char* cls;
        std::vector<std::pair<std::string, int32_t>> constants;
    };
    // The empty list for KeyEvent is a check too: a constant registered on that class would make
    // its row fail. Only the class's own members are looked at, so constants of a base class would
    // not show up here.
    const Case cases[] = {
        {"com.brellwick.quonda.event.TEvent", {{"SHIFT_KEY", 1}, {"CTRL_KEY", 2}, {"ALT_KEY", 4}}},
        {"com.brellwick.quonda.event.ControllerAxisEvent",
         {{"LEFT_X", 0}, {"LEFT_Y", 1}, {"RIGHT_X", 2}, {"RIGHT_Y", 3}, {"TRIGGER_LEFT", 4}, {"TRIGGER_RIGHT", 5}}},
        {"com.brellwick.quonda.event.KeyEvent", {}},
    };
    for (const auto& c : cases) {
        const rt::ClassInfo* info = rt::ClassRegistry::find(c.cls);
        ASSERT_NE(info, nullptr) << c.cls;
        std::vector<std::pair<std::string, int32_t>> listed;
        for (const rt::MemberInfo* m : info->ownMembers())
            if (m->kind == rt::MemberKind::Constant) listed.emplace_back(m->name, rt::toInt(m->constant));
        // Compares names and numbers in order, so a swapped pair fails even if the set of
        // constants is the same.
        EXPECT_EQ(listed, c.constants) << c.cls;
    }
}

TEST_F(InputEventsTest, ConstructedByNameWithMissingArgumentsDefaulted) {
    // The second argument fills the integer id, so 2.9 is cut to 2 rather than rounded to 3. The
    // arguments left out after it become 0.
    const rt::Dynamic t = create("com.brellwick.quonda.event.TEvent", {rt::Dynamic("touch_down"), rt::Dynamic(2.9)});
    auto* te = t.as<TEvent>();
    ASSERT_NE(te, nullptr);
    EXPECT_EQ(te->id, 2);
    EXPECT_EQ(te->stageX, 0);
    EXPECT_EQ(te->modifiers, 0);

    // The third argument is passed but null, which must read as false and still hold its place, so
    // that the true after it lands in ctrlDown and not in shiftDown.
    const rt::Dynamic k = create("com.brellwick.quonda.event.KeyEvent",
                                 {rt::Dynamic("key_down"), rt::Dynamic(16), rt::Dynamic(), rt::Dynamic(true)});
    auto* ke = k.as<KeyEvent>();
    ASSERT_NE(ke, nullptr);
    EXPECT_EQ(ke->keyCode, 16);
    EXPECT_FALSE(ke->shiftDown);
    EXPECT_TRUE(ke->ctrlDown);

    // The arguments are type, id, axis and x in that order: 3 selects RIGHT_Y, 0.5 goes to x, and
    // the missing y is 0.
    const rt::Dynamic a = create("com.brellwick.quonda.event.ControllerAxisEvent",
                                 {rt::Dynamic("axis"), rt::Dynamic(1), rt::Dynamic(3), rt::Dynamic(0.5)});
    auto* ae = a.as<ControllerAxisEvent>();
    ASSERT_NE(ae, nullptr);
    EXPECT_EQ(ae->axis, ControllerAxisEvent::RIGHT_Y);
    EXPECT_EQ(ae->x, 0.5);
    EXPECT_EQ(ae->y, 0);
}

TEST_F(InputEventsTest, FieldsAreReadAndWrittenByName) {
    struct Case {
        const char* cls;
        const char* field;
        rt::Dynamic written;
        // Differs from the written value where the field converts: 3.7 written to the integer
        // modifiers reads back as 3.
        rt::Dynamic read;
    };
    const Case cases[] = {
        {"com.brellwick.quonda.event.TEvent", "stageX", rt::Dynamic(12.5), rt::Dynamic(12.5)},
        {"com.brellwick.quonda.event.TEvent", "modifiers", rt::Dynamic(3.7), rt::Dynamic(3)},
        {"com.brellwick.quonda.event.TEvent", "type", rt::Dynamic("x"), rt::Dynamic("x")},
        {"com.brellwick.quonda.event.ControllerButtonEvent", "button", rt::Dynamic(9), rt::Dynamic(9)},
        {"com.brellwick.quonda.event.ControllerButtonEvent", "cancelled", rt::Dynamic(true), rt::Dynamic(true)},
        {"com.brellwick.quonda.event.KeyEvent", "shiftDown", rt::Dynamic(true), rt::Dynamic(true)},
        {"com.brellwick.quonda.event.ControllerAxisEvent", "y", rt::Dynamic(-1), rt::Dynamic(-1)},
        {"com.brellwick.quonda.event.ControllerAxisEvent", "source", rt::Dynamic("s"), rt::Dynamic("s")},
    };
    for (const auto& c : cases) {
        // A new object for each row, so a write in one row can't influence the next. Only the type
        // is given; the other fields start from their defaults.
        const rt::Dynamic o = create(c.cls, {rt::Dynamic("t")});
        rt::writeMember(o, c.field, c.written, false);
        EXPECT_TRUE(rt::dynamicEquals(rt::readMember(o, c.field, false), c.read)) << c.cls << "." << c.field;
    }
}

}  // namespace
}  // namespace quonda::event
