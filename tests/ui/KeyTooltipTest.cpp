/*
 * Checks the key hints and the selection state of the HUD. Tooltips and glyphs are built against
 * the fixture's screen and binding table, and their positions are compared with the glyph width
 * and the text box. The selection is filled with values, reset and then written by member name,
 * which shows what a reset keeps and how values are converted.
 */
#include <limits>

#include "HudFixture.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/Color.h"
#include "quonda/ui/KeyRenderer.h"
#include "ui/KeyTooltip.h"
#include "ui/MyKeyRenderer.h"

namespace hudtest {
namespace {

using quonda::common::mutable_::Mutable;

rt::Ref<Mutable> textOf(const char* s) {
    auto m = rt::make<Mutable>();
    m->set(rt::Dynamic(rt::String(s)));
    return m;
}

TEST_F(HudTest, KeyTooltipsMakeRoomForTheGlyphByAlignment) {
    const double w = quonda::ui::KeyRenderer::WIDTH;
    // The alignment decides how far the text moves right of the given x of 100: by half a glyph
    // for 1, a whole glyph for 0 and not at all for 2.
    const std::pair<int32_t, double> cases[] = {{1, 100 + w / 2}, {0, 100 + w}, {2, 100}};
    for (const auto& [align, x] : cases) {
        auto tip = rt::make<ui::KeyTooltip>(screen, rt::String("select"), 100, 50, textOf("Dig"), align);
        EXPECT_DOUBLE_EQ(tip->get_x(), x) << align;
        EXPECT_DOUBLE_EQ(tip->get_y(), 50);
        auto* glyph = dynamic_cast<quonda::ui::KeyRenderer*>(tip->getChildAt(tip->numChildren() - 1).get());
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->key.str(), "select");
        // The tooltip is passed no binding table, so it has to find this one by itself.
        EXPECT_EQ(glyph->controls.get(), bindings.get());
        // Centred on the box's left edge, half way down the box.
        double boxX = 0, boxHeight = 0;
        // Without a displayable the box counts as empty at 0, which puts the glyph at -w / 2, 0.
        if (tip->displayable) {
            rt::Ref<quonda::display::Rectangle2D> box = tip->displayable->getBounds();
            boxX = rt::toNumber(box->x);
            boxHeight = rt::toNumber(box->height);
        }
        EXPECT_DOUBLE_EQ(glyph->get_x(), boxX - w / 2);
        EXPECT_DOUBLE_EQ(glyph->get_y(), boxHeight * 0.5);
    }
    // Without a key: a plain tooltip, not moved.
    auto plain = rt::make<ui::KeyTooltip>(screen, rt::String(), 100, 50, textOf("Hi"), 1);
    // With a key, alignment 1 would have moved it by w / 2.
    EXPECT_DOUBLE_EQ(plain->get_x(), 100);
    for (int32_t i = 0; i < plain->numChildren(); ++i)
        EXPECT_EQ(dynamic_cast<quonda::ui::KeyRenderer*>(plain->getChildAt(i).get()), nullptr);
}

TEST_F(HudTest, HudKeyGlyphsShowNothingForAnUnboundAction) {
    auto glyph = rt::make<ui::MyKeyRenderer>(rt::String("jump"), bindings);
    quonda::app::Application::getInstance()->root->addChild(glyph.get());
    EXPECT_EQ(glyph->displayable.get(), nullptr);
    glyph->remove();
    // Without a binding table the engine's none glyph shows.
    auto loose = rt::make<ui::MyKeyRenderer>(rt::String("jump"), nullptr);
    // This glyph is never put on the stage, so the update is called by hand.
    loose->update(nullptr);
    EXPECT_NE(loose->displayable.get(), nullptr);
}

TEST_F(HudTest, SelectionResetLeavesNoTargetAndAnEmptyBoxThatGrowsToWhatIsAdded) {
    auto s = rt::make<ui::Selection>();
    EXPECT_DOUBLE_EQ(s->pos->x, -1);
    s->pos->set(3, 4, 5, 6);
    s->flags = 7;
    s->color->set(1, 1, 1, 1);
    s->reset();
    // Only x is overwritten to mark that there is no target; y and w keep the values set before.
    EXPECT_EQ(s->pos->x, std::numeric_limits<double>::infinity());
    EXPECT_DOUBLE_EQ(s->pos->y, 4);
    EXPECT_DOUBLE_EQ(s->pos->w, 6);
    EXPECT_EQ(s->flags, 0);
    EXPECT_DOUBLE_EQ(s->color->b, 1);
    EXPECT_DOUBLE_EQ(s->color->a, 0.3);
    // The box starts inside out, so the first point added by minimum and maximum replaces both
    // limits: for 5, min(100000, 5) and max(-100000, 5) are both 5.
    EXPECT_DOUBLE_EQ(s->bounds->min_x, 100000);
    EXPECT_DOUBLE_EQ(s->bounds->max_z, -100000);
    // Flags take any number as an integer.
    const std::pair<rt::Dynamic, int32_t> cases[] = {
        {rt::Dynamic(2.9), 2}, {rt::Dynamic(true), 1}, {rt::Dynamic(), 0}, {rt::Dynamic(-2.5), -2}};
    for (const auto& [v, expected] : cases) {
        rt::writeMember(rt::Dynamic(s), "flags", v, true);
        EXPECT_EQ(s->flags, expected);
    }
    // An object field given a value of another class holds null.
    rt::writeMember(rt::Dynamic(s), "object", rt::Dynamic(rt::String("x")), true);
    EXPECT_TRUE(s->object.isNull());
}

}  // namespace
}  // namespace hudtest
