/*
 * Checks the Tooltip: the text it shows, the skinned box behind that text and its fade-in. Its
 * text comes from an observable message, and a change of that message makes the tooltip measure
 * the text again and rebuild the box. To avoid depending on fonts, sizeText swaps in a rectangle
 * of known bounds before it changes the message, and box() turns the result into a string. The box
 * skin is looked up in the static ModHandler::window_ui, which SetUp fills and TearDown replaces.
 */
#include "WidgetFixture.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/MovedDisplayable.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/ui/SolidDrawableFactory.h"
#include "quonda/ui/Tooltip.h"
#include "runtime/StringMap.h"

namespace quonda::ui::test {

using data::ModHandler;

namespace {

using common::mutable_::Mutable;

// A region that puts what it is given on the stage and notes the layer.
class StageRegion : public TestRegion {
public:
    rt::Ref<display::DisplayObjectContainer> root;
    std::vector<int32_t> layers;
    double width = 400;
    double getWidth() override { return width; }
    void addDisplay(const rt::Dynamic& d, int32_t layer, bool) override {
        layers.push_back(layer);
        root->addChild(d.as<display::DisplayObject>());
    }
};

class TooltipTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        stage = rt::make<StageRegion>();
        // The region adds displays to this root, so it has to be set before a tooltip is made: the
        // constructor adds itself by default.
        stage->root = app->root;
        ModHandler::window_ui = rt::make<rt::StringMap>();
        ModHandler::window_ui->set(rt::String("popup"), rt::Dynamic(rt::make<SolidDrawableFactory>(0x7F000000)));
        message = rt::make<Mutable>();
        message->set(rt::Dynamic("hello"));
    }
    void TearDown() override {
        // The map is static and outlives the test. It gets a new empty map rather than null, so a
        // later lookup still has one to search.
        ModHandler::window_ui = rt::make<rt::StringMap>();
        stage = nullptr;
        WidgetFixture::TearDown();
    }
    // The box as "x y width height", or "none".
    static std::string box(const rt::Ref<Tooltip>& t) {
        // The cast gives null both for no displayable and for one of another kind, and both read
        // as "none". %g prints whole numbers without decimals, which keeps the expected strings
        // short.
        auto* moved = dynamic_cast<display::MovedDisplayable*>(t->displayable.get());
        if (!moved) return "none";
        auto b = moved->displayable->getBounds();
        char s[96];
        std::snprintf(s, sizeof s, "%g %g %g %g", moved->x, moved->y, rt::toNumber(b->width), rt::toNumber(b->height));
        return s;
    }
    // Gives the tooltip's text a drawable of known bounds, then lets the message change.
    void sizeText(const rt::Ref<Tooltip>& t, double x, double y, double w, double h, const char* next) {
        // The order matters: the drawable goes in first, because the box is worked out when the
        // message changes.
        t->text->set_displayable(
            rt::make<display::RectangleDisplayable>(-1, rt::make<display::Rectangle2D>(x, y, w, h).get()).get());
        message->set(rt::Dynamic(next));
    }

    rt::Ref<StageRegion> stage;
    rt::Ref<Mutable> message;
};

TEST_F(TooltipTest, ByDefaultWhitePlainTextAddedToTheRegion) {
    auto t = rt::make<Tooltip>(stage, 10, 20, message);
    EXPECT_EQ(stage->layers, (std::vector<int32_t>{0}));
    EXPECT_EQ(t->parent.get(), app->root.get());
    EXPECT_DOUBLE_EQ(t->get_x(), 10);
    EXPECT_DOUBLE_EQ(t->get_y(), 20);
    EXPECT_DOUBLE_EQ(t->get_alpha(), 1);
    auto* shown = dynamic_cast<text::MutableTextDisplayable*>(t->text->displayable.get());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getColor(), 0xFFFFFF);
    // The same object, not a copy of its text, so later changes of the message reach the display.
    EXPECT_EQ(shown->getText().get(), message.get());
    EXPECT_EQ(t->getChildAt(0).get(), t->text.get());

    // Without a message there is no text child and so nothing to draw a box around. The last
    // argument keeps the tooltip off the region.
    auto loose = rt::make<Tooltip>(stage, 0, 0, nullptr, 0xFFFFFF, nullptr, false, false, 1, false);
    EXPECT_EQ(stage->layers.size(), 1u);  // not added when asked not to
    EXPECT_EQ(loose->text, nullptr);
    EXPECT_EQ(loose->numChildren(), 0);
    EXPECT_EQ(box(loose), "none");
    t->remove();
}

TEST_F(TooltipTest, TheBoxFollowsTheTextPlusTwoPixelsAndGoesWhileItIsEmpty) {
    auto t = rt::make<Tooltip>(stage, 10, 20, message);
    sizeText(t, -25, 0, 50, 10, "wider");
    // Two pixels on each side: x is -25 - 2, y is 0 - 2, width 50 + 4 and height 10 + 4.
    EXPECT_EQ(box(t), "-27 -2 54 14");
    // A width of 0 is enough to remove the box, even with a height of 10.
    sizeText(t, 0, 0, 0, 10, "");
    EXPECT_EQ(box(t), "none");
    sizeText(t, 0, 3, 8, 8, "back");
    EXPECT_EQ(box(t), "-2 1 12 12");
    // Off the stage it no longer follows; back on, once.
    t->remove();
    sizeText(t, 0, 0, 20, 20, "away");
    // The box keeps its last bounds, although the text is now 20 by 20.
    EXPECT_EQ(box(t), "-2 1 12 12");
    app->root->addChild(t.get());
    // Leaving and returning a second time must still end with a tooltip that follows its message.
    t->remove();
    app->root->addChild(t.get());
    sizeText(t, 0, 0, 20, 20, "again");
    EXPECT_EQ(box(t), "-2 -2 24 24");
    t->remove();
}

// The box lies on the window skin registered as "popup", at the text's bounds less the padding.
TEST_F(TooltipTest, TheBoxTakesThePopupSkin) {
    auto popup = rt::make<SolidDrawableFactory>(0x7F000000, true);
    // Replaced before the tooltip is made, so that it finds this skin.
    ModHandler::window_ui = rt::make<rt::StringMap>();
    ModHandler::window_ui->set(rt::String("popup"), rt::Dynamic(popup));
    message->set(rt::Dynamic("hello"));
    auto t = rt::make<Tooltip>(stage, 0, 0, message);
    sizeText(t, -52, 3, 52, 18, "0.1.0");
    // -52 - 2, 3 - 2, 52 + 4 and 18 + 4. Being an ASSERT, it also guards the cast below, which
    // would give null if there were no box.
    ASSERT_EQ(box(t), "-54 1 56 22");
    auto* moved = dynamic_cast<display::MovedDisplayable*>(t->displayable.get());
    auto* drawn = dynamic_cast<display::RectangleDisplayable*>(moved->displayable.get());
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->color, popup->color);
    EXPECT_TRUE(t->canDisplay());
    t->remove();
}

TEST_F(TooltipTest, ShowFadesInAfterAPauseOrAtOnce) {
    auto t = rt::make<Tooltip>(stage, 0, 0, message);
    t->show();
    // After 20 the tooltip is still in its pause and fully transparent; 10 more complete the fade.
    t->advanceFrame(20);
    EXPECT_DOUBLE_EQ(t->get_alpha(), 0);
    t->advanceFrame(10);
    EXPECT_DOUBLE_EQ(t->get_alpha(), 1);
    // With true the pause is skipped: alpha drops to 0 at once, although the tooltip was fully
    // shown, and a single advance of 10 brings it back.
    t->show(true);
    EXPECT_DOUBLE_EQ(t->get_alpha(), 0);
    t->advanceFrame(10);
    EXPECT_DOUBLE_EQ(t->get_alpha(), 1);
    t->remove();
}

}  // namespace
}  // namespace quonda::ui::test
