/*
 * Checks that a check mark shows one of two displays according to a shared value. The value is
 * read when the mark is built and again when it joins a stage, and changes are followed only in
 * between joining and leaving.
 */
#include "WidgetFixture.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/ui/Check.h"

namespace quonda::ui::test {
namespace {

using common::mutable_::Mutable;

class CheckTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        off = rt::make<display::RectangleDisplayable>(0);
        on = rt::make<display::RectangleDisplayable>(-1);
        value = rt::make<Mutable>();
    }
    // Compares by identity with the two displays of the fixture; "?" exposes anything else, such
    // as a copy.
    std::string shown(const rt::Ref<Check>& c) {
        rt::RefObj* d = c->displayable.object();
        return d == on.get() ? "on" : d == off.get() ? "off" : "?";
    }
    rt::Ref<Check> check() { return rt::make<Check>(value, rt::Dynamic(off), rt::Dynamic(on)); }

    rt::Ref<display::RectangleDisplayable> off, on;
    rt::Ref<Mutable> value;
};

TEST_F(CheckTest, ShowsOnForANonZeroValue) {
    struct Case {
        rt::Dynamic v;
        const char* shown;
    } cases[] = {{rt::Dynamic(2), "on"},      {rt::Dynamic(true), "on"}, {rt::Dynamic(0), "off"},
                 {rt::Dynamic(false), "off"}, {rt::Dynamic(), "off"},    {rt::Dynamic(-1.5), "on"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(rt::toText(c.v).str());
        value->set(c.v);
        // The mark is built after the value is set, so this tests the first reading alone. Null
        // counts as off, -1.5 as on.
        EXPECT_EQ(shown(check()), c.shown);
    }
}

TEST_F(CheckTest, FollowsTheValueOnlyOnAStageAndCatchesUpOnArrival) {
    value->set(rt::Dynamic(1));
    auto c = check();
    app->root->addChild(c.get());
    // Leaving and joining again first shows that the mark still follows the value after its
    // listening has been stopped once.
    c->remove();
    app->root->addChild(c.get());
    value->set(rt::Dynamic(0));
    EXPECT_EQ(shown(c), "off");
    c->remove();
    value->set(rt::Dynamic(1));
    EXPECT_EQ(shown(c), "off");
    app->root->addChild(c.get());
    EXPECT_EQ(shown(c), "on");
    c->remove();
}

}  // namespace
}  // namespace quonda::ui::test
