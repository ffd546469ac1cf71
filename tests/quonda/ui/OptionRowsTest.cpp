/*
 * Checks the rows an OptionRenderer builds for option values: the kind of row, its layout, and how
 * changes pass between the control and the observable behind it. Tests make a row with row<T>, put
 * it on app->root with onStage, and from then on the row follows its value. Input comes through
 * onMove, onClick and onHover or as pointer events sent through a TouchAdapter, and results are
 * read from the observable and from the handler's log. The pointer tests make the adapter before
 * the row and clear the shared instance at the end.
 */
#include "OptionFixture.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/ui/ArrayOptionValue.h"
#include "quonda/ui/CheckboxOption.h"
#include "quonda/ui/ChoiceOption.h"
#include "quonda/ui/InputOption.h"
#include "quonda/ui/LanguageOption.h"
#include "quonda/ui/MutableBoolValue.h"
#include "quonda/ui/MutableFloatValue.h"
#include "quonda/ui/MutableIntValue.h"
#include "quonda/ui/MutableOptionValue.h"
#include "quonda/ui/MutableStringValue.h"
#include "quonda/ui/MutableValue.h"
#include "quonda/ui/PointOption.h"
#include "quonda/ui/Points.h"
#include "quonda/ui/PointsDisplay.h"
#include "quonda/ui/Slider.h"
#include "quonda/ui/SliderKnob.h"
#include "quonda/ui/SliderOption.h"
#include "quonda/ui/StaticButton.h"
#include "quonda/ui/StringButton.h"
#include "quonda/ui/StringRenderer.h"
#include "quonda/ui/TextField.h"
#include "quonda/ui/ToggleButton.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassObj.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"

namespace quonda::ui::test {
namespace {

using common::mutable_::Mutable;

class OptionRowsTest : public OptionFixture {
protected:
    // A renderer 500 wide, split at 200, with pips 20 apart.
    rt::Ref<OptionRenderer> renderer(const rt::Ref<PointFactory>& pts = nullptr) {
        // The two pips differ in height, 10 and 12, so the layout shows which one sets the height.
        // With null arrow skins the rows fall back to the registered direction skin, which is 20
        // wide.
        auto p =
            pts ? pts
                : rt::make<PointFactory>(20, rt::Dynamic(pip(10)), rt::Dynamic(pip(12)), rt::Dynamic(), rt::Dynamic());
        // The split is a share of the width: 0.4 * 500 = 200, where the label ends and the control
        // begins.
        return rt::make<OptionRenderer>(region, rt::String(), display::InterfaceRef<ItemHandler>(handler), 500,
                                        rt::Dynamic(skin), p, 0, 0, 0.4, rt::Dynamic());
    }
    template <class T>
    rt::Ref<T> row(const rt::Ref<OptionRenderer>& r, const rt::Dynamic& item) {
        const rt::Dynamic made = r->create(item, 0, 0);
        // A row of another kind gives null here. EXPECT_NE records that and carries on, so the
        // caller is then handed an empty reference.
        auto* t = made.as<T>();
        EXPECT_NE(t, nullptr);
        return rt::Ref<T>(t);
    }
    static rt::Ref<display::RectangleDisplayable> pip(double h) {
        return rt::make<display::RectangleDisplayable>(-1, rt::make<display::Rectangle2D>(0, 0, 10, h).get());
    }
    // The sizes are added only when they are given, so a test compares just the numbers it names.
    static std::vector<double> place(display::DisplayObject* o, double w = -1, double h = -1) {
        std::vector<double> out{o->get_x(), o->get_y()};
        if (w >= 0) out.push_back(w);
        if (h >= 0) out.push_back(h);
        return out;
    }
    static rt::Ref<rt::ArrayObj> list(std::initializer_list<const char*> items) {
        auto a = rt::makeArray();
        for (const char* v : items) a->items.push_back(rt::Dynamic(v));
        return a;
    }
};

// ---- the renderer -------------------------------------------------------------------------

TEST_F(OptionRowsTest, EachItemKindGetsItsRow) {
    // Five of the items share this one observable, so the row is chosen by the class of the option
    // and not by the type of its value.
    auto m = observable(rt::Dynamic(1));
    auto r = renderer();
    std::vector<std::string> decorated;
    // The callback runs once for each row made and gets the option's id as its second argument; a
    // bare string is its own id.
    r->addChildren = rt::makeFunction(
        [&decorated](rt::Args a) {
            decorated.push_back(a[1].isNull() ? "null" : rt::toText(a[1]).str());
            return rt::Dynamic();
        },
        2);
    const rt::Dynamic items[] = {
        rt::Dynamic(rt::make<MutableIntValue>(rt::String("int"), m, 0, 3)),
        rt::Dynamic(rt::make<MutableFloatValue>(rt::String("float"), m)),
        rt::Dynamic(rt::make<ArrayOptionValue>(rt::String("choice"), m, rt::Dynamic(list({"a", "b"})))),
        rt::Dynamic(rt::make<MutableBoolValue>(rt::String("bool"), m)),
        rt::Dynamic(rt::make<MutableStringValue>(rt::String("text"), m)),
        rt::Dynamic(rt::make<MutableValue>(rt::String("button"), observable(rt::Dynamic("Press")))),
        rt::Dynamic("plain"),
    };
    std::vector<const char*> kinds;
    for (const rt::Dynamic& item : items) {
        const rt::Dynamic made = r->create(item, 0, 0);
        kinds.push_back(made.as<PointOption>()      ? "points"
                        : made.as<SliderOption>()   ? "slider"
                        : made.as<ChoiceOption>()   ? "choice"
                        : made.as<CheckboxOption>() ? "checkbox"
                        : made.as<InputOption>()    ? "input"
                        : made.as<StringButton>()   ? "button"
                                                    : "?");
    }
    EXPECT_EQ(kinds, (std::vector<const char*>{"points", "slider", "choice", "checkbox", "input", "button", "button"}));
    EXPECT_EQ(decorated, (std::vector<std::string>{"int", "float", "choice", "bool", "text", "button", "plain"}));
    // The shared language option is a numbered option too.
    EXPECT_NE(r->create(rt::Dynamic(OptionRenderer::languageOption()), 0, 0).as<ChoiceOption>(), nullptr);
}

TEST_F(OptionRowsTest, RowsListenToTheirValueOnlyWhileOnTheStage) {
    auto r = renderer();
    std::vector<rt::Ref<Mutable>> values;
    // Keeps the observables in the order of the items, so the index printed on a failure names the
    // kind of row.
    const auto value = [&](const rt::Dynamic& initial) {
        values.push_back(observable(initial));
        return values.back();
    };
    const rt::Dynamic items[] = {
        rt::Dynamic(rt::make<MutableIntValue>(rt::String("int"), value(rt::Dynamic(1)), 0, 3)),
        rt::Dynamic(rt::make<MutableFloatValue>(rt::String("float"), value(rt::Dynamic(0.5)))),
        rt::Dynamic(
            rt::make<ArrayOptionValue>(rt::String("choice"), value(rt::Dynamic(0)), rt::Dynamic(list({"a", "b"})))),
        rt::Dynamic(rt::make<MutableBoolValue>(rt::String("bool"), value(rt::Dynamic(true)))),
        rt::Dynamic(rt::make<MutableStringValue>(rt::String("text"), value(rt::Dynamic("t")))),
    };
    // These references keep the rows alive after they are taken off the stage, so the listeners
    // must go because of the removal and not because a row was destroyed.
    std::vector<rt::Ref<display::DisplayObject>> rows;
    for (const rt::Dynamic& item : items) rows.push_back(r->create(item, 0, 0).asRef<display::DisplayObject>());
    for (auto& row : rows) app->root->addChild(row.get());
    for (size_t i = 0; i < values.size(); ++i) EXPECT_TRUE(values[i]->hasEventListener(Mutable::UPDATED)) << i;
    for (auto& row : rows) app->root->removeChild(row.get());
    for (size_t i = 0; i < values.size(); ++i) EXPECT_FALSE(values[i]->hasEventListener(Mutable::UPDATED)) << i;
}

TEST_F(OptionRowsTest, SizesSplitAndTextRows) {
    // The two numbers after the point skin are gaps added to the reported size: 300 + 10 wide and
    // 30 + 4 high. The split ignores the gap and stays at 0.5 * 300 = 150.
    auto r = rt::make<OptionRenderer>(region, rt::String(), display::InterfaceRef<ItemHandler>(handler), 300,
                                      rt::Dynamic(skin), PointFactory::getDefault(), 10, 4, 0.5, rt::Dynamic());
    EXPECT_DOUBLE_EQ(r->split, 150);
    EXPECT_DOUBLE_EQ(r->getWidth(), 310);
    // The height does not depend on the item, and even a null item is accepted.
    EXPECT_DOUBLE_EQ(r->getHeight(rt::Dynamic()), 34);
    EXPECT_DOUBLE_EQ(r->getHeight(rt::Dynamic("x")), 34);

    // The id is listed before the row is made, so the row starts out disabled.
    handler->disabled.insert("locked");
    auto locked = row<StringButton>(r, rt::Dynamic("locked"));
    auto open = row<StringButton>(r, rt::Dynamic("open"));
    EXPECT_FALSE(locked->isEnabled());
    EXPECT_TRUE(open->isEnabled());
    EXPECT_EQ(locked->str.str(), "locked");
    // Called directly, a disabled button's click still runs, so the button itself has to keep it
    // from the handler.
    locked->onClick();
    open->onClick();
    EXPECT_EQ(handler->take(), (std::vector<std::string>{"select open"}));

    auto strings =
        rt::make<StringRenderer>(rt::String(), display::InterfaceRef<ItemHandler>(handler), 120, rt::Dynamic(skin), 6);
    EXPECT_DOUBLE_EQ(strings->getWidth(), 120);
    EXPECT_DOUBLE_EQ(strings->getHeight(rt::Dynamic()), 36);
    auto b = strings->create(rt::Dynamic(5), 3, 4).as<StringButton>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->str.str(), "5");
    EXPECT_EQ(textOf(StringRenderer::getMutable(rt::String(), rt::String("As is")).get()), "As is");
    EXPECT_DOUBLE_EQ(b->get_x(), 3);
}

TEST_F(OptionRowsTest, TheRendererIsMadeByNameAndSharesOneLanguageOption) {
    const rt::ClassInfo* info = rt::ClassRegistry::find("com.brellwick.quonda.ui.OptionRenderer");
    ASSERT_NE(info, nullptr);
    // The arguments follow the order of the C++ constructor: 0.5 of 300 gives the split of 150,
    // and the null at the end stands where the C++ calls pass a null too.
    const std::vector<rt::Dynamic> args{rt::Dynamic(region),  rt::Dynamic("options"),
                                        rt::Dynamic(handler), rt::Dynamic(300),
                                        rt::Dynamic(skin),    rt::Dynamic(PointFactory::getDefault()),
                                        rt::Dynamic(10),      rt::Dynamic(2),
                                        rt::Dynamic(0.5),     rt::Dynamic()};
    const rt::Dynamic made = rt::createInstance(info, rt::Args(args));
    auto* r = made.as<OptionRenderer>();
    ASSERT_NE(r, nullptr);
    EXPECT_DOUBLE_EQ(r->split, 150);
    EXPECT_EQ(r->section.str(), "options");
    // The object made by name must also convert to the list's interface, or a list could not use
    // it.
    EXPECT_NE(display::InterfaceRef<ListItemRenderer>::fromValue(made).get(), nullptr);

    auto first = OptionRenderer::languageOption();
    EXPECT_EQ(OptionRenderer::languageOption().get(), first.get());
    // The class object gives access to the static members by name.
    const rt::Dynamic cls = rt::Dynamic(rt::make<rt::ClassObj>(info));
    auto other = rt::make<LanguageOption>();
    // Writing the static replaces the option that all renderers share, and the next call returns
    // the new one.
    rt::writeMember(cls, "language", rt::Dynamic(other), false);
    EXPECT_EQ(OptionRenderer::languageOption().get(), other.get());
    // A value of the wrong type leaves the static null instead of failing, and the next request
    // makes a fresh option.
    rt::writeMember(cls, "language", rt::Dynamic("not an option"), false);
    EXPECT_FALSE(OptionRenderer::language());
    auto fresh = OptionRenderer::languageOption();
    EXPECT_TRUE(fresh);
    EXPECT_NE(fresh.get(), other.get());
}

TEST_F(OptionRowsTest, StringButtonsReportHoversAlwaysAndClicksWhileEnabled) {
    // A height of -1 takes the skin's default height, 30.
    auto b = rt::make<StringButton>(display::InterfaceRef<ItemHandler>(handler), nullptr, rt::String("id"), 0, 0, 50,
                                    -1, rt::Dynamic(skin));
    EXPECT_DOUBLE_EQ(rt::toNumber(b->getHeight()), 30);
    b->onHover(true, true);
    b->onHover(false, true);
    EXPECT_TRUE(b->onClick());
    b->setEnabled(false);
    // Disabled, the button still reports the hover and onClick still returns true; only the select
    // message is missing from the log.
    b->onHover(true, false);
    EXPECT_TRUE(b->onClick());
    EXPECT_EQ(handler->take(), (std::vector<std::string>{"hover id", "hover null", "select id", "hover id"}));
    // Without a handler it is a plain button; a null id is reported as null.
    auto plain = rt::make<StringButton>(nullptr, nullptr, rt::String(), 0, 0, 50, 20, rt::Dynamic(skin));
    EXPECT_TRUE(plain->onClick());
    // The handler is read at the time of the click, so it can be attached after the button is
    // made.
    plain->handler = display::InterfaceRef<ItemHandler>(handler);
    plain->onClick();
    EXPECT_EQ(handler->take(), (std::vector<std::string>{"select null"}));
}

// ---- choice rows ----------------------------------------------------------------------------

TEST_F(OptionRowsTest, ChoiceArrowsTakeThePointSkinsArrowsWhenThereAreSome) {
    auto m = observable(rt::Dynamic(0));
    auto v = rt::make<ArrayOptionValue>(rt::String("q"), m, rt::Dynamic(list({"a", "b", "c"})));
    auto plain = row<ChoiceOption>(renderer(), rt::Dynamic(v));
    // The left arrow starts at the split, is 20 wide like the direction skin and takes the full
    // row height of 30. The right one ends 2 pixels before the row's edge: 478 + 20 = 498.
    EXPECT_EQ(place(plain->left.get(), rt::toNumber(plain->left->getWidth()), rt::toNumber(plain->left->getHeight())),
              (std::vector<double>{200, 0, 20, 30}));
    EXPECT_EQ(place(plain->right.get(), rt::toNumber(plain->right->getWidth())), (std::vector<double>{478, 0, 20}));
    EXPECT_TRUE(plain->left->autoRepeat);
    EXPECT_EQ(plain->left->numChildren() > 4, true);  // the layers and the "<" text
    EXPECT_DOUBLE_EQ(plain->height, 30);
    EXPECT_DOUBLE_EQ(plain->option->get_x(), 200);

    auto arrow = rt::make<OptionSkin>(16, 24);
    // Only the fourth argument is given, so the left arrow gets the new skin and the right one
    // keeps the fallback. The 24-high skin is centred in the row: (30 - 24) / 2 = 3.
    auto pts = rt::make<PointFactory>(13, rt::Dynamic(), rt::Dynamic(), rt::Dynamic(arrow), rt::Dynamic());
    auto skinned = row<ChoiceOption>(renderer(pts), rt::Dynamic(v));
    EXPECT_EQ(
        place(skinned->left.get(), rt::toNumber(skinned->left->getWidth()), rt::toNumber(skinned->left->getHeight())),
        (std::vector<double>{200, 3, 16, 24}));
    EXPECT_EQ(skinned->left->numChildren(), 4);  // the four layers, no text
    EXPECT_EQ(place(skinned->right.get(), rt::toNumber(skinned->right->getWidth())), (std::vector<double>{478, 0, 20}));
}

TEST_F(OptionRowsTest, ChoiceMovesStepOneOptionAndFollowTheValue) {
    auto m = observable(rt::Dynamic(2));
    // One colour per option, taken by the same index as the text: option 1 gives 0x222222.
    auto colours = rt::makeArray();
    for (int c : {0x111111, 0x222222, 0x333333}) colours->items.push_back(rt::Dynamic(c));
    auto v = rt::make<ArrayOptionValue>(rt::String("q"), m, rt::Dynamic(list({"a", "b", "c"})), rt::Dynamic(colours));
    auto r = onStage(row<ChoiceOption>(renderer(), rt::Dynamic(v)));
    EXPECT_EQ(textOf(r->option->mutable_.get()), "c");
    // A vertical move is refused and leaves the value alone.
    EXPECT_FALSE(r->onMove(0, 1));
    EXPECT_EQ(v->getOption(), 2);
    EXPECT_TRUE(r->onMove(5, 0));  // one step, wrapping to the first option
    EXPECT_EQ(v->getOption(), 0);
    EXPECT_EQ(textOf(r->option->mutable_.get()), "a");
    // From the first option a step to the left wraps round to the last.
    EXPECT_TRUE(r->onMove(-1, 0));
    EXPECT_EQ(v->getOption(), 2);
    // The arrows step through onMove; a change from elsewhere refreshes text and colour.
    r->right->onClick();
    EXPECT_EQ(v->getOption(), 0);
    // Setting the observable directly skips the row's own methods, so the refresh has to come from
    // its listener.
    m->set(rt::Dynamic(1));
    EXPECT_EQ(textOf(r->option->mutable_.get()), "b");
    EXPECT_EQ(r->option->format->default_color, 0x222222);
    // An option without a text shows "?".
    v->values = rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 1);
    // The replaced function is asked only when the value next changes, so the observable must be
    // set to see its effect.
    m->set(rt::Dynamic(2));
    EXPECT_EQ(textOf(r->option->mutable_.get()), "?");
    // A removed row no longer follows the value.
    app->root->removeChild(r.get());
    // Both the texts and the value change after the removal, so a listener left behind would
    // replace the "?" with "z".
    v->values =
        rt::makeFunction([](rt::Args) { return rt::Dynamic(rt::make<common::mutable_::Static>(rt::Dynamic("z"))); }, 1);
    m->set(rt::Dynamic(0));
    EXPECT_EQ(textOf(r->option->mutable_.get()), "?");
}

TEST_F(OptionRowsTest, ChoiceHoversOfTheRowAndItsArrowsReachTheHandlerAsOne) {
    auto m = observable(rt::Dynamic(0));
    auto v = rt::make<ArrayOptionValue>(rt::String("q"), m, rt::Dynamic(list({"a", "b"})));
    auto r = onStage(row<ChoiceOption>(renderer(), rt::Dynamic(v)));
    // Throws away whatever was logged while the row was made and staged.
    handler->take();
    r->onHover(true, false);
    EXPECT_EQ(handler->take(), (std::vector<std::string>{"hover q"}));
    // The pointer moves onto the arrow: the row's hover ends, the arrow's begins; no end.
    r->right->mouseOver = true;
    r->onHover(false, true);
    EXPECT_EQ(handler->take(), (std::vector<std::string>{}));
    // A change while the arrow is hovered announces the hover again.
    m->set(rt::Dynamic(1));
    EXPECT_EQ(handler->take(), (std::vector<std::string>{"hover q"}));
    // With neither the row nor an arrow hovered, the end is passed on as "hover null".
    r->right->mouseOver = false;
    r->reportHover(false);
    EXPECT_EQ(handler->take(), (std::vector<std::string>{"hover null"}));
    // A click on the body only tells the handler; a disabled row does not re-announce.
    r->onClick();
    EXPECT_EQ(handler->take(), (std::vector<std::string>{"select q"}));
    EXPECT_EQ(v->getOption(), 1);
    // The arrow still counts as hovered below, so it is the disabled state alone that keeps the
    // change quiet.
    r->setEnabled(false);
    r->right->mouseOver = true;
    m->set(rt::Dynamic(0));
    EXPECT_EQ(handler->take(), (std::vector<std::string>{}));
}

// ---- check boxes ----------------------------------------------------------------------------

TEST_F(OptionRowsTest, ToggleButtonsShowTheValueBesideTheirLabel) {
    auto m = observable(rt::Dynamic(false));
    auto v = rt::make<MutableBoolValue>(rt::String("b"), m);
    int clicks = 0;
    auto t = rt::make<ToggleButton>(rt::Ref<BoolValue>(v), 0, 0, 200, 30, rt::Dynamic(skin),
                                    rt::make<common::mutable_::Static>(rt::Dynamic("Label")), counter(&clicks));
    // The 16-pixel mark is centred in the 30-high button: (30 - 16) / 2 = 7.
    EXPECT_EQ(place(t->check.get()), (std::vector<double>{16, 7}));
    rt::Ref<display::DisplayObject> label;
    // The label is looked up by its class, so the test does not depend on how many skin layers
    // come before it.
    for (int32_t i = 0; i < t->numChildren(); ++i)
        if (dynamic_cast<text::TileFormattedText*>(t->getChildAt(i).get())) label = t->getChildAt(i);
    ASSERT_TRUE(label);
    EXPECT_DOUBLE_EQ(label->get_x(), 20);
    // The last child is drawn on top, so the mark is not covered by the skin or the label.
    EXPECT_EQ(t->getChildAt(t->numChildren() - 1).get(), t->check.get());
    EXPECT_FALSE(t->check->displayable);  // empty until it is shown

    onStage(t);
    EXPECT_TRUE(t->check->displayable);
    t->onClick();
    EXPECT_TRUE(v->getValue());
    EXPECT_EQ(clicks, 1);
    // Disabling holds back the callback but not the toggle: the value goes from true to false and
    // the count stays at 1.
    t->setEnabled(false);
    t->onClick();
    EXPECT_FALSE(v->getValue());
    EXPECT_EQ(clicks, 1);
    m->set(rt::Dynamic(true));
    const rt::Dynamic onMark = tile::Tile::find(rt::String("checkbox.on"))->createDisplay();
    // Pointers are compared here, so this relies on the tile returning the same display each time
    // it is asked.
    EXPECT_EQ(t->check->displayable.get(), onMark.as<display::Displayable>());

    // Only the "on" mark is registered again, and making a button without the "off" mark must
    // throw.
    tile::Tile::reset();
    addRealTile("checkbox.on", 16, 16);
    EXPECT_THROW(rt::make<ToggleButton>(rt::Ref<BoolValue>(v), 0, 0, 200, 30, rt::Dynamic(skin), nullptr),
                 rt::ScriptException);
}

TEST_F(OptionRowsTest, CheckboxRowsReportClicksWhileEnabledAndHoversAlways) {
    auto v = rt::make<MutableBoolValue>(rt::String("sound"), observable(rt::Dynamic(true)));
    auto r = onStage(row<CheckboxOption>(renderer(), rt::Dynamic(v)));
    EXPECT_DOUBLE_EQ(rt::toNumber(r->getHeight()), 30);
    r->onHover(true, false);
    // The value starts as true: this click makes it false and is reported, and the click while
    // disabled makes it true again without a report.
    r->onClick();
    EXPECT_FALSE(v->getValue());
    r->setEnabled(false);
    r->onClick();
    EXPECT_TRUE(v->getValue());
    r->onHover(false, false);
    EXPECT_EQ(handler->take(), (std::vector<std::string>{"hover sound", "select sound", "hover null"}));
}

// ---- point rows -----------------------------------------------------------------------------

TEST_F(OptionRowsTest, PointRowsKeepToTheBoundsAndDisableTheArrowsThere) {
    auto m = observable(rt::Dynamic(3));
    // The value starts at its maximum of 3, below the 5 pips drawn, so the right arrow is off from
    // the beginning.
    auto v = rt::make<MutableIntValue>(rt::String("p"), m, 0, 3, 5);
    auto r = onStage(row<PointOption>(renderer(), rt::Dynamic(v)));
    // 5 pips 20 apart centred in 200..500; the 12-pixel pips centred in the 30-pixel row.
    EXPECT_EQ(place(r->points.get()), (std::vector<double>{300, 9}));
    EXPECT_FALSE(r->right->isEnabled());
    EXPECT_TRUE(r->left->isEnabled());
    // At the bound the move changes nothing and returns false.
    EXPECT_FALSE(r->onMove(1, 0));
    EXPECT_EQ(v->getValue(), 3);
    EXPECT_TRUE(r->onMove(-1, 0));
    EXPECT_EQ(v->getValue(), 2);
    EXPECT_TRUE(r->right->isEnabled());
    // The pips draw from an observable of their own, which has to follow the option's value.
    EXPECT_EQ(rt::toInt(r->points->current->get()), 2);

    // Values outside the bounds are clamped, not refused: 9 becomes 3 and -4 becomes 0, and both
    // calls return true because the value changed.
    EXPECT_TRUE(r->setValue(9));
    EXPECT_EQ(v->getValue(), 3);
    EXPECT_TRUE(r->setValue(-4));
    EXPECT_EQ(v->getValue(), 0);
    EXPECT_FALSE(r->left->isEnabled());
    // A bound that changes while shown re-enables the arrows at once.
    v->max->set(rt::Dynamic(0));
    // With value and maximum both at 0 there is no room above; raising the maximum to 4 gives room
    // without a change of value.
    EXPECT_FALSE(r->right->isEnabled());
    v->max->set(rt::Dynamic(4));
    EXPECT_TRUE(r->right->isEnabled());
    // Crossed bounds: the lower one wins.
    v->min->set(rt::Dynamic(3));
    v->max->set(rt::Dynamic(1));
    // The maximum is applied first and the minimum last: 2 is cut to 1 and then raised to 3.
    r->setValue(2);
    EXPECT_EQ(v->getValue(), 3);
}

TEST_F(OptionRowsTest, PointRowsTakePipPressesThroughTheirSelector) {
    auto touch = rt::make<TouchAdapter>();
    region->other = rt::Dynamic();
    auto m = observable(rt::Dynamic(1));
    auto v = rt::make<MutableIntValue>(rt::String("p"), m, 0, 4, 5);
    auto r = row<PointOption>(renderer(), rt::Dynamic(v));
    r->points->mouse = true;
    onStage(r);
    // Pip 3 lies at x 340..360 on the stage (pips from 300, 20 apart).
    auto down = pointer(TouchAdapter::DOWN, 355, 15);
    touch->dispatchEvent(down.get());
    // Taking the press marks the event as cancelled, so other listeners can tell it was used.
    EXPECT_TRUE(down->cancelled);
    EXPECT_EQ(v->getValue(), 3);
    // While held the player's actions are swallowed; dragging far right asks beyond the row.
    EXPECT_TRUE(region->controls->send("press", "select"));
    // This point is 180 pixels in, far past the five pips, and the row clamps the request to its
    // maximum of 4.
    touch->dispatchEvent(pointer(TouchAdapter::MOVE, 480, 15).get());
    EXPECT_EQ(v->getValue(), 4);
    touch->dispatchEvent(pointer(TouchAdapter::UP, 480, 15).get());
    // The release gives the controls back, so the same action is no longer swallowed.
    EXPECT_FALSE(region->controls->send("press", "select"));
    // Pressing the last filled pip takes it away.
    touch->dispatchEvent(pointer(TouchAdapter::DOWN, 375, 15).get());
    touch->dispatchEvent(pointer(TouchAdapter::UP, 375, 15).get());
    EXPECT_EQ(v->getValue(), 3);
    app->root->removeChild(r.get());
    TouchAdapter::instance() = nullptr;
}

// ---- the pip selector -----------------------------------------------------------------------

TEST_F(OptionRowsTest, PipSelectorsAskForThePointedPipAndPreviewTheChange) {
    auto touch = rt::make<TouchAdapter>();
    auto m = observable(rt::Dynamic(2));
    auto v = rt::make<MutableIntValue>(rt::String("p"), m, 0, 5);
    std::vector<int32_t> asked;
    // The callback only records what is asked and does not change the value, so each press below
    // is judged against the starting 2.
    auto p = rt::make<Points>(region, rt::Ref<IntValue>(v),
                              rt::makeFunction(
                                  [&asked](rt::Args a) {
                                      asked.push_back(rt::toInt(a[0]));
                                      return rt::Dynamic();
                                  },
                                  1),
                              rt::Dynamic(pip(10)), rt::Dynamic(pip(12)), 13);
    p->mouse = true;
    onStage(p);
    // Five pips 13 apart make 65, and the taller pip gives the height of 12.
    EXPECT_DOUBLE_EQ(p->getWidth(), 65);
    EXPECT_DOUBLE_EQ(p->getHeight(), 12);
    // The place divided by 13 and rounded up gives the pip. 30 gives 3; 20 gives 2, which is
    // already the last one filled, so 1 is asked for; 0 gives 0, which is how the row can be
    // emptied.
    for (double x : {30.0, 20.0, 0.0}) {
        touch->dispatchEvent(pointer(TouchAdapter::DOWN, x, 5).get());
        touch->dispatchEvent(pointer(TouchAdapter::UP, x, 5).get());
    }
    EXPECT_EQ(asked, (std::vector<int32_t>{3, 1, 0}));
    // These points lie exactly on the right and the bottom edge, which no longer belong to the
    // selector. Such a press is neither cancelled nor asked for, so others can use it.
    for (auto [x, y] : {std::pair{65.0, 5.0}, std::pair{10.0, 12.0}}) {
        auto e = pointer(TouchAdapter::DOWN, x, y);
        touch->dispatchEvent(e.get());
        EXPECT_FALSE(e->cancelled);
    }
    EXPECT_EQ(asked.size(), 3u);

    // Without a press a move only previews: x 60 lies on pip 5, so the change from 2 is +3.
    touch->dispatchEvent(pointer(TouchAdapter::MOVE, 60, 5).get());
    EXPECT_EQ(p->display->add, 3);
    // The preview keeps to the live maximum: pip 5 is cut to 3, which leaves +1.
    v->max->set(rt::Dynamic(3));
    touch->dispatchEvent(pointer(TouchAdapter::MOVE, 61, 5).get());
    EXPECT_EQ(p->display->add, 1);
    // The selector clamps what it is told to show as well, so 4 becomes 3, and with the minimum at
    // 2 a -1 becomes 2.
    p->setValue(4);
    EXPECT_EQ(rt::toInt(p->current->get()), 3);
    v->min->set(rt::Dynamic(2));
    p->setValue(-1);
    EXPECT_EQ(rt::toInt(p->current->get()), 2);
    p->setValue(4);
    // The shown value is 3 again. Pip 1 is raised to the minimum of 2, so the preview is 2 - 3 =
    // -1.
    touch->dispatchEvent(pointer(TouchAdapter::MOVE, 5, 5).get());
    EXPECT_EQ(p->display->add, -1);
    // Leaving the pips ends the preview.
    touch->dispatchEvent(pointer(TouchAdapter::MOVE, 300, 5).get());
    EXPECT_EQ(p->display->add, 0);
    app->root->removeChild(p.get());
    TouchAdapter::instance() = nullptr;
}

TEST_F(OptionRowsTest, APipPressEndsOnAnyReleaseAndWhenTheRowLeaves) {
    auto touch = rt::make<TouchAdapter>();
    auto v = rt::make<MutableIntValue>(rt::String("p"), observable(rt::Dynamic(2)), 0, 5);
    auto p = rt::make<Points>(region, rt::Ref<IntValue>(v), rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 1),
                              rt::Dynamic(pip(10)), rt::Dynamic(pip(12)), 13);
    p->mouse = true;
    onStage(p);
    // Hidden while held: the release still ends the press, and is left to others.
    touch->dispatchEvent(pointer(TouchAdapter::DOWN, 20, 5).get());
    ASSERT_TRUE(p->pressed);
    // The action is reported as handled for as long as the press lasts; this is how the test sees
    // that the controls are held.
    EXPECT_TRUE(region->controls->send("press", "select"));
    // Hiding alone does not end the press. A selector that ignored releases while hidden would go
    // on holding the controls.
    p->set_visible(false);
    auto up = pointer(TouchAdapter::UP, 20, 5);
    touch->dispatchEvent(up.get());
    EXPECT_FALSE(up->cancelled);
    EXPECT_FALSE(p->pressed);
    EXPECT_FALSE(region->controls->send("press", "select"));
    // Taken off the stage while held.
    p->set_visible(true);
    touch->dispatchEvent(pointer(TouchAdapter::DOWN, 20, 5).get());
    ASSERT_TRUE(p->pressed);
    // No release arrives in this case, so leaving the stage has to end the press and give the
    // controls back.
    app->root->removeChild(p.get());
    EXPECT_FALSE(p->pressed);
    EXPECT_FALSE(region->controls->send("press", "select"));
    TouchAdapter::instance() = nullptr;
}

// ---- slider rows ----------------------------------------------------------------------------

TEST_F(OptionRowsTest, SliderRowsStepBySixteenthsAndWriteEveryChangeBack) {
    // The start lies so close to the end that one step passes 1 and is cut to it. The next step
    // has nothing left to change and returns false.
    auto m = observable(rt::Dynamic(0.97));
    auto v = rt::make<MutableFloatValue>(rt::String("vol"), m);
    auto r = onStage(row<SliderOption>(renderer(), rt::Dynamic(v)));
    EXPECT_EQ(place(r->slider.get()), (std::vector<double>{200, 12}));
    int moved = 0;
    // Counts the slider's own events, to show below that setting the same value sends none.
    r->slider->addEventListener(rt::String(Slider::VALUE_CHANGED), counter(&moved));
    EXPECT_TRUE(r->onMove(1, 0));
    EXPECT_DOUBLE_EQ(rt::toNumber(m->get()), 1);
    EXPECT_FALSE(r->onMove(1, 0));
    EXPECT_FALSE(r->onMove(0, -1));
    // Out-of-range values are clamped to 0 and 1 before they reach the observable.
    EXPECT_TRUE(r->setValue(-3));
    EXPECT_DOUBLE_EQ(rt::toNumber(m->get()), 0);
    EXPECT_TRUE(r->setValue(2));
    EXPECT_DOUBLE_EQ(rt::toNumber(m->get()), 1);
    const int before = moved;
    EXPECT_FALSE(r->setValue(1));
    EXPECT_EQ(moved, before);
    // A change from elsewhere moves the knob; one outside 0..1 is written back clamped.
    m->set(rt::Dynamic(0.5));
    EXPECT_DOUBLE_EQ(r->slider->value, 0.5);
    // The knob sits on whole pixels: adding 0.5 before floor rounds to the nearest one, halves
    // upward.
    EXPECT_DOUBLE_EQ(r->slider->knob->get_x(), std::floor(r->slider->travel() * 0.5 + 0.5));
    // The row answers this change by setting the observable itself, so one outside write leads to
    // a second, clamped one.
    m->set(rt::Dynamic(3.0));
    EXPECT_DOUBLE_EQ(rt::toNumber(m->get()), 1);
}

// ---- text input rows ------------------------------------------------------------------------

TEST_F(OptionRowsTest, DynamicStringDiffersTreatsNullApartFromEveryText) {
    // Null equals only null and so differs even from the empty text. Other values are compared by
    // their text, so the number 12 matches "12", and case counts.
    struct Case {
        rt::Dynamic d;
        rt::String s;
        bool differs;
    } cases[] = {
        {rt::Dynamic(), rt::String(), false},          {rt::Dynamic(), rt::String(""), true},
        {rt::Dynamic(""), rt::String(), true},         {rt::Dynamic("abc"), rt::String("abc"), false},
        {rt::Dynamic("abc"), rt::String("ABC"), true}, {rt::Dynamic(12), rt::String("12"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(InputOption::dynamicStringDiffers(c.d, c.s), c.differs);
}

TEST_F(OptionRowsTest, InputRowsCommitOnEnterOrWhenTheFieldLosesTheFocus) {
    auto m = observable(rt::Dynamic("Hero"));
    // The last argument limits the length, so the ten characters of "Villain!!!" are later cut to
    // the eight of "Villain!".
    auto v = rt::make<MutableStringValue>(rt::String("name"), m, 8);
    auto r = onStage(row<InputOption>(renderer(), rt::Dynamic(v)));
    ui::TextField* field = r->input.get();
    EXPECT_EQ(field->max_length, 8);
    EXPECT_DOUBLE_EQ(field->get_x(), 200);
    EXPECT_FALSE(r->onMove(-1, 0));
    EXPECT_FALSE(field->hasFocus());
    // A move to the right enters the field and selects the whole text, from 0 to the 4 letters of
    // "Hero", so typing then replaces it.
    EXPECT_TRUE(r->onMove(1, 0));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->cursor, 0);
    EXPECT_EQ(field->cursor_end, 4);

    field->textInput(rt::String("Villain!!!"));
    EXPECT_EQ(field->getText().str(), "Villain!");
    EXPECT_EQ(textOf(m.get()), "Hero");  // typing alone writes nothing
    // 13 is the Enter key, which writes the text to the observable and gives up the focus.
    field->keyDown(13);
    EXPECT_EQ(textOf(m.get()), "Villain!");
    EXPECT_FALSE(field->hasFocus());

    // A click enters the field as well, again with everything selected, so "Sage" replaces the old
    // text and is not added to it.
    r->onClick();
    EXPECT_EQ(handler->take().back(), "select name");
    field->textInput(rt::String("Sage"));
    // Moving the focus away commits without Enter.
    app->setFocus(nullptr);
    EXPECT_EQ(textOf(m.get()), "Sage");

    // The value changed elsewhere replaces the text, caret at the end; the same text again
    // leaves caret and selection alone.
    m->set(rt::Dynamic("Knight"));
    EXPECT_EQ(field->getText().str(), "Knight");
    EXPECT_EQ(field->cursor, 6);
    // A selection in the middle of the text would be lost if setting the same text went through
    // the full update.
    field->cursor = 1;
    field->cursor_end = 3;
    EXPECT_FALSE(r->setValue(rt::String("Knight")));
    EXPECT_EQ(field->cursor, 1);
    EXPECT_EQ(field->cursor_end, 3);
    EXPECT_TRUE(r->setValue(rt::String("Bard")));
    EXPECT_EQ(field->cursor_end, 4);
}

}  // namespace
}  // namespace quonda::ui::test
