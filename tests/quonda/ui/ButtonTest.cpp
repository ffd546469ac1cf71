/*
 * Checks buttons against a test skin: which state layer is visible, how far the label sinks, which
 * callbacks run and in what order. Tests call the button's input methods directly and compare a
 * short text for the visible state and a log of callback calls, which is emptied each time it is
 * read. Close buttons and compound buttons build on the same behaviour, one adding a placement and
 * a target to close, the other passing its states on to further parts. The close button test swaps
 * shared static settings and has to put them back before it ends.
 */
#include "WidgetFixture.h"
#include "quonda/common/Bounds2D.h"
#include "quonda/data/ModHandler.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/CloseButton.h"
#include "quonda/ui/CompoundButton.h"
#include "runtime/StringMap.h"

namespace quonda::ui::test {

using data::ModHandler;

namespace {

// A button skin with a layer for each state (unless told otherwise) and a press offset.
class LayerSkin : public rt::RefObj, public ButtonFactory {
public:
    // How far the label sinks while pressed; 0 also changes how the button is built, as the label
    // then gets no container of its own.
    double press = 0;
    // When false the skin returns null for the disabled layer, and a button without that layer
    // cannot be disabled.
    bool withDisabled = true;
    // Differs from the default height on purpose, so that a test can tell which of the two a
    // button has used.
    double defaultWidth() override { return 99; }
    double defaultHeight() override { return 30; }
    rt::Dynamic createBG(double w, double h) override { return rect(w, h); }
    rt::Dynamic createHover(double w, double h) override { return rect(w, h); }
    rt::Dynamic createPressed(double w, double h) override { return rect(w, h); }
    rt::Dynamic createDisabled(double w, double h) override { return withDisabled ? rect(w, h) : rt::Dynamic(); }
    int32_t getTextColor() override { return -1; }
    int32_t getTextSize() override { return -1; }
    int32_t getTextAlign() override { return 1; }
    rt::Dynamic getFont() override { return {}; }
    double getDropShadow() override { return 0; }
    int32_t getDropShadowColor() override { return 0; }
    // Unlike a plain default, this value can be recognised on the hover layer once the button has
    // been built.
    rt::Ref<renderer::BlendMode> getBlendMode() override { return renderer::BlendMode::SCREEN(); }
    double getPressY() override { return press; }

private:
    static rt::Dynamic rect(double w, double h) {
        return rt::Dynamic(
            rt::make<display::RectangleDisplayable>(-1, rt::make<display::Rectangle2D>(0, 0, w, h).get()));
    }
};

class ButtonTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        look = rt::make<LayerSkin>();
    }
    void TearDown() override {
        // The skin is let go before the base fixture is taken down, the reverse of the order in
        // SetUp.
        look = nullptr;
        WidgetFixture::TearDown();
    }
    // Both settings go to the one shared skin before the button is built from it. A second call
    // therefore also changes what the skin of an earlier button answers.
    rt::Ref<Button> button(double press = 2, bool withDisabled = true) {
        look->press = press;
        look->withDisabled = withDisabled;
        auto b = rt::make<Button>(5, 6, 100, 20, rt::Dynamic(look), nullptr, logger("click", 0));
        b->onHoverFunc = logger("hover", 2);
        b->_onPressFunc = logger("press", 1);
        b->_onReleaseFunc = logger("release", 1);
        return b;
    }
    // Makes a callback that logs its name and each argument as 1 or 0, so hover(true, true)
    // becomes "hover 1 1". It holds a pointer to the fixture and to the name, so it must not
    // outlive the test, and the name should be a literal.
    rt::Dynamic logger(const char* name, int arity) {
        return rt::makeFunction(
            [this, name](rt::Args a) {
                std::string line = name;
                for (const rt::Dynamic& v : a) line += rt::toBool(v) ? " 1" : " 0";
                calls.push_back(line);
                return rt::Dynamic();
            },
            arity);
    }
    // The visible layers as letters (n, h, p, d) and the label offset.
    static std::string look_(const rt::Ref<Button>& b) {
        std::string s;
        if (b->bg->visible) s += 'n';
        if (b->hover->visible) s += 'h';
        if (b->press->visible) s += 'p';
        if (b->disabled && b->disabled->visible) s += 'd';
        char y[16];
        std::snprintf(y, sizeof y, " %g", b->inner->get_y());
        return s + y;
    }

    rt::Ref<LayerSkin> look;
};

TEST_F(ButtonTest, NegativeSizesTakeTheSkinsDefaultHeightForBoth) {
    auto square = rt::make<Button>(0, 0, -1, -1, rt::Dynamic(look), nullptr, rt::Dynamic());
    // The width comes out as 30, the skin's default height, and not as 99.
    EXPECT_DOUBLE_EQ(square->bounds->max_x, 30);
    EXPECT_DOUBLE_EQ(square->bounds->max_y, 30);
    EXPECT_DOUBLE_EQ(rt::toNumber(square->bg->displayable->getBounds()->width), 30);
    // With no skin there is nothing to take a size from, so -1 stays, no layers are made, and
    // disabling has no effect.
    auto bare = rt::make<Button>(0, 0, -1, -1, rt::Dynamic(), nullptr, rt::Dynamic());
    EXPECT_DOUBLE_EQ(bare->bounds->max_x, -1);
    EXPECT_EQ(bare->numChildren(), 0);
    EXPECT_TRUE(bare->isEnabled());
    bare->setEnabled(false);
    EXPECT_TRUE(bare->isEnabled());
}

TEST_F(ButtonTest, LayersFollowHoverPressReleaseAndClick) {
    auto b = button();
    EXPECT_DOUBLE_EQ(b->get_x(), 5);
    ASSERT_EQ(b->numChildren(), 5);  // four layers, then the label's container
    EXPECT_EQ(b->getChildAt(4).get(), static_cast<display::DisplayObject*>(b->inner.get()));
    EXPECT_EQ(b->hover->blendMode, renderer::BlendMode::SCREEN());
    EXPECT_EQ(look_(b), "n 0");
    b->onHover(true, true);
    EXPECT_EQ(look_(b), "h 0");
    b->onPress(false);
    EXPECT_EQ(look_(b), "p 2");
    b->onRelease(true);
    EXPECT_EQ(look_(b), "h 0");
    b->onPress(true);
    // A click releases the button before it runs the callback. That is the "release 0" in front of
    // "click" in the log, and it is why the hover layer is back by then.
    EXPECT_TRUE(b->onClick());
    EXPECT_EQ(look_(b), "h 0");
    b->onHover(false, false);
    EXPECT_EQ(look_(b), "n 0");
    EXPECT_EQ(take(), (std::vector<std::string>{"hover 1 1", "press 0", "release 1", "press 1", "release 0", "click",
                                                "hover 0 0"}));
    // Without a press offset the label sits in the button itself.
    auto flat = button(0);
    // With nothing to sink, the button is its own label holder, which leaves just the four layers
    // as children. Pressing must then not move the button, so its y stays at 6.
    EXPECT_EQ(flat->inner.get(), static_cast<display::DisplayObjectContainer*>(flat.get()));
    EXPECT_EQ(flat->numChildren(), 4);
    flat->onPress(false);
    EXPECT_DOUBLE_EQ(flat->get_y(), 6);
}

TEST_F(ButtonTest, ADisabledButtonBrightensOnHoverAndNeverClicks) {
    auto b = button();
    // The button is disabled while held down, to check that the pressed layer and the sunken label
    // are both undone.
    b->onPress(false);
    take();
    b->setEnabled(false);
    EXPECT_EQ(look_(b), "d 0");
    EXPECT_FALSE(b->isEnabled());
    b->setEnabled(false);
    EXPECT_EQ(look_(b), "d 0");
    b->onHover(true, false);
    EXPECT_DOUBLE_EQ(b->colorTransform->brightness, 20);
    EXPECT_DOUBLE_EQ(b->colorTransform->contrast, 20);
    b->onPress(true);
    EXPECT_EQ(look_(b), "d 0");  // no layer change, no sinking
    // A disabled button still reports the click as handled and still runs its release callback;
    // only the click callback is held back.
    EXPECT_TRUE(b->onClick());
    b->onHover(false, false);
    EXPECT_DOUBLE_EQ(b->colorTransform->brightness, 0);
    EXPECT_EQ(take(), (std::vector<std::string>{"hover 1 0", "press 1", "release 0", "hover 0 0"}));
    // Enabling brings back the normal layer, and the next click reaches its callback again.
    b->setEnabled(true);
    EXPECT_EQ(look_(b), "n 0");
    b->onClick();
    EXPECT_EQ(take(), (std::vector<std::string>{"release 0", "click"}));

    auto always = button(2, false);
    always->setEnabled(false);
    EXPECT_TRUE(always->isEnabled());
}

TEST_F(ButtonTest, ByNameAnythingButASkinIsRefused) {
    const std::vector<rt::Dynamic> args{rt::Dynamic(0.0),    rt::Dynamic(0.0), rt::Dynamic(10.0), rt::Dynamic(10.0),
                                        rt::Dynamic("skin"), rt::Dynamic(),    rt::Dynamic()};
    try {
        rt::createInstance(rt::registerClass<Button>()->classValue(), args);
        // Reached only if the string was accepted as a skin; without it, a missing exception would
        // let the test pass.
        ADD_FAILURE();
    } catch (const rt::ScriptException& e) {
        EXPECT_EQ(rt::toText(e.value()).str(), "Invalid Cast");
    }
}

// Something a close button can close.
class Closer : public rt::RefObj {
    RT_CLASS(Closer)
public:
    int closed = 0;
    void close() { ++closed; }
};

// Publishes the method under its name, which is how a close button finds it on a target whose type
// it does not know.
void Closer::reflect(rt::ClassBuilder<Closer>& c) {
    c.name("test.Closer").method("close", &Closer::close);
}

TEST_F(ButtonTest, CloseButtonsCentreOnTheirPointAndCloseByName) {
    rt::registerClass<Closer>();
    // These settings are static and outlive the test, so the default skin is kept here to be
    // restored at the end.
    const rt::Dynamic savedDefault = ModHandler::unknown_button;
    ModHandler::unknown_button = rt::Dynamic(rt::make<LayerSkin>());
    ModHandler::button_ui = rt::make<rt::StringMap>();
    ModHandler::button_ui->set(rt::String("closebutton"), rt::Dynamic(look));
    auto target = rt::make<Closer>();
    // The skin makes the button 30 by 30, so centring on (100, 50) puts its corner at 100 - 15 =
    // 85 and 50 - 15 = 35. An offset of 4 moves it right and up, to 89 and 31.
    for (auto [offset, x, y] : {std::tuple{0.0, 85.0, 35.0}, std::tuple{4.0, 89.0, 31.0}}) {
        CloseButton::OFFSET = offset;
        auto b = rt::make<CloseButton>(rt::Dynamic(target), 100, 50);
        EXPECT_DOUBLE_EQ(b->get_x(), x);
        EXPECT_DOUBLE_EQ(b->get_y(), y);
        EXPECT_DOUBLE_EQ(b->bounds->max_x, 30);
        EXPECT_TRUE(b->onClick());
    }
    CloseButton::OFFSET = 0;
    EXPECT_EQ(target->closed, 2);
    auto b = rt::make<CloseButton>(rt::Dynamic(target), 100, 50);
    b->setEnabled(false);
    // The click counts as handled, but the disabled button leaves the target alone: the count
    // stays at 2.
    EXPECT_TRUE(b->onClick());
    EXPECT_EQ(target->closed, 2);
    ModHandler::button_ui = rt::make<rt::StringMap>();
    ModHandler::unknown_button = savedDefault;
}

TEST_F(ButtonTest, ACompoundButtonSharesItsStatesAndHitsWithItsParts) {
    // The part covers x 300 to 310, well clear of the button's own 0 to 100. So 305 hits through
    // the part, 50 through the button, and 200 lies in the gap and hits neither.
    auto part = rt::make<Probe>(&calls, "part", 10, 10);
    part->set_x(300);
    auto parts = rt::makeArray();
    parts->items.push_back(rt::Dynamic(part));
    auto b = rt::make<CompoundButton>(0, 0, 100, 20, rt::Dynamic(look), nullptr, parts);
    app->root->addChild(b.get());
    EXPECT_EQ(b->getChildAt(b->numChildren() - 1).get(), static_cast<display::DisplayObject*>(part.get()));
    EXPECT_TRUE(b->containsPoint(305, 5));
    EXPECT_TRUE(b->containsPoint(50, 5));
    EXPECT_FALSE(b->containsPoint(200, 5));
    b->onHover(true, true);
    b->onPress(false);
    b->onRelease(false);
    EXPECT_EQ(take(), (std::vector<std::string>{"part hover 1 p", "part press", "part release"}));
    EXPECT_EQ(look_(b), "h 0");

    // The button uses this same array and not a copy, so an entry added after it was built is
    // still visited. The cast is made when a state is passed on, so the error comes from onPress.
    parts->items.push_back(rt::Dynamic("not a clickable"));
    try {
        b->onPress(true);
        ADD_FAILURE();
    } catch (const rt::ScriptException& e) {
        EXPECT_EQ(rt::toText(e.value()).str(), "Invalid Cast");
    }
    b->remove();
}

}  // namespace
}  // namespace quonda::ui::test
