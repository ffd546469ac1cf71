/*
 * Builds and runs a dialog that asks for a quantity and shows what it costs. The title is laid out
 * first, because its height fixes the window size and the background that the base constructor
 * needs; the public constructor therefore computes a Layout and delegates to the private one. The
 * spinner and the cost texts are tied together by one observable value, whose "updated" event
 * leads to updateCost. Confirming, by button or by the spinner's action, passes the quantity to
 * onComplete and then closes. The application's key listener is added in init and taken off in
 * destroy.
 */
#include "quonda/ui/CountWindow.h"

#include <cmath>

#include "quonda/app/Application.h"
#include "quonda/common/Lang.h"
#include "quonda/common/Pair.h"
#include "quonda/common/Utils.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/event/KeyEvent.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/tile/Tile.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/ClickableList.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/DrawableFactory.h"
#include "quonda/ui/Spinner.h"
#include "quonda/ui/TextField.h"
#include "quonda/ui/XMLRead.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using app::Application;
using common::mutable_::Mutable;

// What must be known before the base window exists: top is where the content below the title
// begins, height is that of the whole window, and background is drawn for that height.
struct CountWindow::Layout {
    rt::Ref<text::TileFormattedText> title;
    double top = PAD;
    double height = 0;
    rt::Dynamic background;
};

namespace {

// Gives null for a null title. An observable title is read once here, so later changes to it do
// not reach the window.
rt::Dynamic countTitle(const rt::Ref<Container>& container, const rt::Dynamic& title) {
    if (title.isNull()) return {};
    const rt::Dynamic controls = rt::checkNotNull(container.get())->getControls();
    auto* m = title.as<Mutable>();
    const rt::String text = rt::toText(m ? m->get() : title);
    return rt::Dynamic(
        rt::make<text::TileFormattedText>(controls, CountWindow::WIDTH - 2 * CountWindow::PAD, true, text, 1));
}

}  // namespace

CountWindow::CountWindow(rt::Ref<Container> container_, rt::Dynamic ui, rt::Dynamic title, int32_t max,
                         rt::Dynamic onComplete_, rt::Ref<rt::ArrayObj> costs_)
    : CountWindow(container_, ui, title, max, std::move(onComplete_), std::move(costs_), [&] {
          Layout l;
          l.title = countTitle(container_, title).asRef<text::TileFormattedText>();
          if (l.title) {
              l.title->set_y(PAD);
              l.title->set_x(PAD);
              rt::Ref<display::Rectangle2D> b = l.title->displayable ? l.title->displayable->getBounds() : nullptr;
              // The title sits at y 8, so adding 16 to its text height leaves a gap of 8 below it.
              // Text ending at 24 gives top 40; without a title top stays 8.
              l.top = (b ? rt::toNumber(b->y) + rt::toNumber(b->height) : 0) + 16;
          }
          // With top 40 the window is 140 high, and a row of costs adds 48.
          l.height = l.top + 100;
          if (rt::checkNotNull(costs_.get())->length() > 0) l.height += ICON;
          l.background = DrawableFactory::createFrom(ui, WIDTH, l.height);
          return l;
      }()) {}

// The skin and title parameters go unnamed because the Layout already holds what was made from
// them.
CountWindow::CountWindow(rt::Ref<Container> container_, rt::Dynamic, rt::Dynamic, int32_t max, rt::Dynamic onComplete_,
                         rt::Ref<rt::ArrayObj> costs_, Layout l)
    : ClickableWindow(container_, rt::make<renderer::Point2D>(WIDTH, l.height), l.background.as<display::Displayable>(),
                      true, false, true, 0.5, 0.5, nullptr) {
    onComplete = std::move(onComplete_);
    if (l.title) addChild(l.title.get());
    double top = l.top + PAD;
    auto value = rt::make<Mutable>();
    // Starts at 1, which agrees with the cost texts below: they first show the amount for a single
    // unit.
    value->set(rt::Dynamic(1));
    spinner = rt::make<Spinner>(container, 0, max, value, 200, 24);
    spinner->set_x(100);
    spinner->set_y(top);
    spinner->addEventListener(rt::String(Spinner::ACTION), rt::bindMethod(this, &CountWindow::action));
    addChild(spinner.get());
    // A control is entered twice, as a child to be displayed and in the clickable list; the
    // buttons below get the same pair of calls.
    clickables->clickables->add(rt::Ref<Clickable>(spinner.get()));
    top += 40;

    const int32_t n = costs_->length();
    if (n > 0) {
        costs = rt::make<rt::ArrayObj>();
        // Centres the row of 144-wide columns: one cost starts at x 128, two start at 56.
        double x = (WIDTH - n * COST_W) * 0.5;
        for (int32_t i = 0; i < n; ++i) {
            auto* pair = rt::checkNotNull(costs_->get(i).as<common::Pair>());
            auto text = rt::make<Mutable>();
            // New pairs are made to hold the observable text beside the unit amount, so the
            // caller's pairs are left as they were.
            costs->items.push_back(rt::Dynamic(rt::make<common::Pair>(rt::Dynamic(text), pair->second)));
            text->set(rt::Dynamic(costText(rt::toNumber(pair->second))));
            if (!pair->first.isNull()) {
                // A cost with no tile name, or with a name that finds no tile, shows its amount
                // alone and still takes up its column.
                if (rt::Ref<tile::Tile> t = tile::Tile::get(rt::toText(pair->first))) {
                    auto icon = rt::make<display::DisplayObject>(t->createDisplay(0, 0).as<display::Displayable>());
                    // A tile without height cannot be fitted to the icon size: it shows as it is.
                    const double s = t->getHeight() != 0 ? ICON / t->getHeight() : 1;
                    // Both axes share the factor taken from the height, which keeps the
                    // proportions: a tile 96 high is scaled by 0.5.
                    icon->set_scaleX(s);
                    icon->set_scaleY(s);
                    icon->set_x(x + TEXT_W);
                    icon->set_y(top);
                    addChild(icon.get());
                }
            }
            auto amount = rt::make<text::MutableTextDisplayable>(TEXT_W, false, 2);
            amount->setColor(0xFFFFFF);
            amount->setText(text);
            auto shown = rt::make<display::DisplayObject>(amount.get());
            rt::Ref<display::Rectangle2D> b = amount->getBounds();
            shown->set_x(x);
            // Centres the amount beside the 48-high icon: text ending at 20 is moved down by 14.
            shown->set_y(top + (ICON - (b ? rt::toNumber(b->y) + rt::toNumber(b->height) : 0)) * 0.5);
            addChild(shown.get());
            x += COST_W;
        }
        value->addEventListener(rt::String("updated"), rt::bindMethod(this, &CountWindow::updateCost));
    }

    const rt::Dynamic skin = xmlread::buttonSkin(rt::String("default"));
    const double H = l.height;
    // The two buttons span 20 to 190 and 210 to 380, leaving equal margins in the width of 400,
    // and end 8 above the bottom edge.
    auto ok = rt::make<Button>(20, H - 38, 170, 30, skin,
                               common::Lang::getText(rt::String("common"), rt::String("confirm")).asRef<Mutable>(),
                               rt::bindMethod(this, &CountWindow::confirm));
    auto shut = rt::make<Button>(210, H - 38, 170, 30, skin,
                                 common::Lang::getText(rt::String("common"), rt::String("close")).asRef<Mutable>(),
                                 rt::bindMethod(static_cast<Window*>(this), &Window::close));
    for (const rt::Ref<Button>& b : {ok, shut}) {
        addChild(b.get());
        clickables->clickables->add(rt::Ref<Clickable>(b.get()));
    }
}

// Zero and negative totals keep the formatter's text without an added sign.
rt::String CountWindow::costText(double total) {
    const rt::String digits = common::Utils::largeNumberFormat2(total);
    if (total > 0) return rt::String("+" + digits.str());
    return digits;
}

void CountWindow::init(event::Event* e) {
    rt::Ref<CountWindow> keep(this);
    ClickableWindow::init(e);
    if (rt::Ref<Application> app = Application::getInstance())
        app->addEventListener(rt::String("key_down"), rt::bindMethod(this, &CountWindow::key_down), getPriority());
}

// Names the same event and method as init did, so that the application stops calling a window that
// has gone.
void CountWindow::destroy(event::Event* e) {
    rt::Ref<CountWindow> keep(this);
    ClickableWindow::destroy(e);
    if (rt::Ref<Application> app = Application::getInstance())
        app->removeEventListener(rt::String("key_down"), rt::bindMethod(this, &CountWindow::key_down));
}

void CountWindow::onCancel() {
    close();
}

// Codes 48 to 57 are the digit keys 0 to 9. A field that already has the focus is left alone.
void CountWindow::key_down(event::Event* e) {
    auto* key = dynamic_cast<event::KeyEvent*>(e);
    if (!key || !spinner || !spinner->field) return;
    rt::Ref<Application> app = Application::getInstance();
    if (!app) return;
    if (app->focus.object() == spinner->field.get()) return;
    if (key->keyCode >= 48 && key->keyCode <= 57)
        app->setFocus(display::InterfaceRef<display::Focusable>(spinner->field.get()));
}

// Does nothing while hasLerp holds. The quantity is read before the callback runs, and the window
// closes only after the callback returns; keep holds the window through both, as a script may drop
// its last reference.
void CountWindow::confirm() {
    if (hasLerp()) return;
    rt::Ref<CountWindow> keep(this);
    const rt::Dynamic q(rt::checkNotNull(spinner.get())->getValue());
    rt::call(onComplete, rt::Args(&q, 1));
    close();
}

void CountWindow::action(event::Event*) {
    confirm();
}

// Multiplies the stored unit amount afresh each time, so nothing builds up between changes. At
// quantity 3 a unit amount of 5 shows as "+15", and at quantity 0 the plus sign goes.
void CountWindow::updateCost(event::Event*) {
    if (!costs || !spinner) return;
    const int32_t q = rt::toInt(spinner->value ? spinner->value->get() : rt::Dynamic());
    for (const rt::Dynamic& d : costs->items) {
        auto* pair = d.as<common::Pair>();
        if (!pair) continue;
        if (auto* text = pair->first.as<Mutable>()) text->set(rt::Dynamic(costText(rt::toNumber(pair->second) * q)));
    }
}

// Scripts see only the six-argument constructor; the one taking a Layout stays internal to C++.
void CountWindow::reflect(rt::ClassBuilder<CountWindow>& c) {
    using C = CountWindow;
    c.name("com.brellwick.quonda.ui.CountWindow")
        .parent<ClickableWindow>()
        .ctor<rt::Ref<Container>, rt::Dynamic, rt::Dynamic, int32_t, rt::Dynamic, rt::Ref<rt::ArrayObj>>()
        .field("spinner", &C::spinner)
        .functionField("onComplete", &C::onComplete)
        .field("costs", &C::costs)
        .method("init", &C::init)
        .method("destroy", &C::destroy)
        .method("onCancel", &C::onCancel)
        .method("key_down", &C::key_down)
        .method("confirm", &C::confirm)
        .method("action", &C::action)
        .method("updateCost", &C::updateCost);
}

}  // namespace quonda::ui
