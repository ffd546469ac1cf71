/*
 * Checks a progress bar driven by observable numbers: how far it fills, what text it writes, where
 * setAdd lays its preview segments and when it hides or listens. The fill is read from the
 * horizontal scale of the bar's mask, and a segment from the position and scale of that segment's
 * own mask. The fixture fields value, min and max are the observables handed to the bar, so a test
 * drives the bar by setting them. Text appears only once the bar is on the stage, while previews
 * and hiding are also checked off it.
 */
#include "WidgetFixture.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/ScissorSprite.h"
#include "quonda/lerp/AnimatedObject.h"
#include "quonda/ui/MutableProgressBar.h"

namespace quonda::ui::test {
namespace {

using common::mutable_::Mutable;

rt::Ref<Mutable> holding(int32_t v) {
    auto m = rt::make<Mutable>();
    m->set(rt::Dynamic(v));
    return m;
}

class MutableProgressBarTest : public WidgetFixture {
protected:
    // Each call replaces the three observables, so only the bar made last can be driven through
    // the fixture's fields.
    rt::Ref<MutableProgressBar> bar(double length, int32_t v, int32_t lo, int32_t hi, int32_t hide = -1) {
        value = holding(v);
        min = holding(lo);
        max = holding(hi);
        return rt::make<MutableProgressBar>(length, 10, rt::Dynamic(skin), 0xFFFFFF, value, max, true, true, hide, min);
    }
    static std::string shown(const rt::Ref<MutableProgressBar>& b) { return rt::toText(b->text->get()).str(); }
    // A preview segment as "from-to", or "hidden".
    static std::string segment(const rt::Ref<MutableProgressBar>& b, lerp::AnimatedObject* sprite,
                               display::DisplayObject* mask) {
        // The holder around the sprite is what gets hidden, so the mask's numbers mean nothing
        // until the parent is seen to be visible.
        if (!sprite->parent->visible) return "hidden";
        char s[64];
        // The scale is a share of the bar's width: on a bar 120 wide, x 30 with scale 1/6 ends at
        // 30 + 20 and gives "30-50". The short %g form also drops rounding noise from the
        // comparison.
        std::snprintf(s, sizeof s, "%g-%g", mask->get_x(), mask->get_x() + mask->get_scaleX() * b->_width);
        return s;
    }

    rt::Ref<Mutable> value, min, max;
};

TEST_F(MutableProgressBarTest, FillsByTheValueBetweenMinAndMaxAndWritesTheRealValue) {
    // The fill is (v - lo) / (hi - lo) held to 0..1, so 30 in 0..120 gives 0.25, while the text
    // keeps the real number. Equal bounds leave no span to divide by: 7 in 7..7 counts as empty
    // and 8 as full. In the last case hi - lo does not fit in 32 bits.
    struct Case {
        int32_t v, lo, hi;
        double scale;
        const char* text;
    } cases[] = {
        {30, 0, 120, 0.25, "30/120"},
        {-5, 0, 120, 0, "-5/120"},
        {500, 0, 120, 1, "500/120"},
        {7, 7, 7, 0, "7/7"},
        {8, 7, 7, 1, "8/7"},
        {1250, 0, 5000, 0.25, "1,250/5,000"},
        {2147483647, -2147483647 - 1, 2147483647, 1, "2,147,483,647/2,147,483,647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto b = bar(100, c.v, c.lo, c.hi);
        EXPECT_EQ(b->text->get().isNull(), true);  // no number before it is shown
        app->root->addChild(b.get());
        EXPECT_DOUBLE_EQ(b->mask->get_scaleX(), c.scale);
        EXPECT_EQ(shown(b), c.text);
        b->remove();
    }
}

TEST_F(MutableProgressBarTest, PreviewsLaySegmentsAlongTheBar) {
    // A gain keeps the fill at the value and lays both segments after it; a loss pulls the fill
    // back. For 30 with -10 and -25 the fill stops at 5, the first segment covers 5-20 and the
    // second 20-30. Segments are cut at the bar's ends, and an addMax nearer zero than add is
    // stored as add.
    struct Case {
        int32_t v, add, addMax;
        double fill;
        const char* first;
        const char* second;
        int32_t storedMax;
    } cases[] = {
        {30, 20, 0, 30, "30-50", "hidden", 20},    {30, 20, 50, 30, "30-50", "50-80", 50},
        {30, -10, -25, 5, "5-20", "20-30", -25},   {30, 5, 2, 30, "30-35", "hidden", 5},
        {120, 10, 0, 120, "hidden", "hidden", 10}, {110, 20, 0, 110, "110-120", "hidden", 20},
        {30, -10, 0, 20, "hidden", "20-30", -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.second);
        auto b = bar(120, c.v, 0, 120);
        app->root->addChild(b.get());
        b->setAdd(c.add, c.addMax);
        EXPECT_EQ(b->addMax, c.storedMax);
        EXPECT_DOUBLE_EQ(b->mask->get_scaleX() * 120, c.fill);
        EXPECT_EQ(segment(b, b->addSprite.get(), b->addMask.get()), c.first);
        EXPECT_EQ(segment(b, b->addMaxSprite.get(), b->addMaxMask.get()), c.second);
        b->remove();
    }
    auto b = bar(120, 30, 0, 120);
    b->setAdd(20, 50);
    EXPECT_DOUBLE_EQ(b->addSprite->get_alpha(), 0.625);
    EXPECT_DOUBLE_EQ(b->addMaxSprite->get_alpha(), 0.25);
    EXPECT_TRUE(b->addSprite->hasTracks());
    EXPECT_DOUBLE_EQ(b->addSprite->parent->colorTransform->red, b->progress->colorTransform->red);
}

TEST_F(MutableProgressBarTest, TheSamePreviewAgainDoesNotRedraw) {
    auto b = bar(120, 30, 0, 120);
    b->setAdd(5, 2);
    EXPECT_EQ(b->addMax, 5);
    value->value = rt::Dynamic(60);  // changed behind the bar's back
    // The first call stored 5 as addMax, so this pair equals the stored one and the bar keeps
    // 30/120.
    b->setAdd(5, 5);
    EXPECT_DOUBLE_EQ(b->mask->get_scaleX(), 0.25);
    // A different pair draws again and now reads 60, giving 60/120.
    b->setAdd(6, 6);
    EXPECT_DOUBLE_EQ(b->mask->get_scaleX(), 0.5);
}

TEST_F(MutableProgressBarTest, HidesWhenEmptyOrFullUnlessAPreviewShows) {
    auto empty = bar(100, 0, 0, 100, 0);
    EXPECT_DOUBLE_EQ(empty->get_alpha(), 0);
    empty->setAdd(1);
    EXPECT_DOUBLE_EQ(empty->get_alpha(), 1);

    auto full = bar(100, 100, 0, 100, 1);
    EXPECT_DOUBLE_EQ(full->get_alpha(), 0);
    full->setAdd(-5, -5);
    EXPECT_DOUBLE_EQ(full->get_alpha(), 1);

    // 7 matches neither the empty fill 0 nor the full fill 1.
    auto never = bar(100, 0, 0, 100, 7);
    never->setAdd(-1, -1);
    EXPECT_DOUBLE_EQ(never->get_alpha(), 1);
}

TEST_F(MutableProgressBarTest, FollowsItsValuesOnlyWhileOnAStage) {
    auto b = bar(100, 30, 0, 120);
    app->root->addChild(b.get());
    b->remove();
    app->root->addChild(b.get());  // a second arrival: still one listener per value
    value->set(rt::Dynamic(60));
    EXPECT_EQ(shown(b), "60/120");
    EXPECT_DOUBLE_EQ(b->mask->get_scaleX(), 0.25);  // a change tweens
    // The text changed at once, but the mask reaches 60/120 only after its frames have run.
    b->mask->advanceFrame(5);
    EXPECT_DOUBLE_EQ(b->mask->get_scaleX(), 0.5);
    max->set(rt::Dynamic(60));
    b->mask->advanceFrame(5);
    EXPECT_DOUBLE_EQ(b->mask->get_scaleX(), 1);

    b->remove();
    value->set(rt::Dynamic(15));
    EXPECT_EQ(shown(b), "60/60");
    app->root->addChild(b.get());
    EXPECT_EQ(shown(b), "15/60");
    EXPECT_DOUBLE_EQ(b->mask->get_scaleX(), 0.25);  // on arrival it jumps
}

TEST_F(MutableProgressBarTest, ByNameMissingValuesAreNullObjectReferences) {
    auto cls = rt::Dynamic(rt::registerClass<MutableProgressBar>()->classValue());
    const std::vector<rt::Dynamic> noMax{rt::Dynamic(100.0),      rt::Dynamic(10.0), rt::Dynamic(skin), rt::Dynamic(0),
                                         rt::Dynamic(holding(3)), rt::Dynamic(),     rt::Dynamic(false)};
    try {
        rt::createInstance(cls, noMax);
        ADD_FAILURE();
    } catch (const rt::ScriptException& e) {
        EXPECT_EQ(rt::toText(e.value()).str(), "Null Object Reference");
    }
    const std::vector<rt::Dynamic> ok{rt::Dynamic(100.0), rt::Dynamic(10.0),       rt::Dynamic(skin),
                                      rt::Dynamic(0),     rt::Dynamic(holding(3)), rt::Dynamic(holding(4)),
                                      rt::Dynamic(false)};
    rt::Dynamic b = rt::createInstance(cls, ok);
    EXPECT_EQ(rt::toInt(rt::readMember(b, "min", true).as<Mutable>()->get()), 0);
    EXPECT_TRUE(rt::readMember(b, "text", true).isNull());
    EXPECT_DOUBLE_EQ(b.as<MutableProgressBar>()->mask->get_scaleX(), 0.75);
}

}  // namespace
}  // namespace quonda::ui::test
