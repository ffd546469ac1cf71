/*
 * Converts pointer positions over a row of pips into requested integers. Pointer events are
 * brought into local coordinates, turned into a pip number and sent to updateValue; the shown
 * number changes only when setValue writes it to current, which the PointsDisplay shares. The
 * pointer listeners live from init to destroy. A press adds a second set on the controls that
 * cancels the player's actions until release or removal.
 */
#include "quonda/ui/Points.h"

#include <cmath>

#include "quonda/app/Application.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/IControls.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/event/Event.h"
#include "quonda/event/TEvent.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/IntValue.h"
#include "quonda/ui/PointsDisplay.h"
#include "quonda/ui/TouchAdapter.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using app::Application;
using common::mutable_::Mutable;

namespace {

// One list serves both adding and removing in listenActions, so the two cannot drift apart.
const char* const kPointsActions[] = {"tap", "press", "release"};

// ceil(x / spacing) as an integer, kept inside the integer range.
int32_t pointsPipAt(double x, double spacing) {
    // Pips count from 1: with spacing 13, x = 30 gives 3 and x = 13 still gives 1. Exactly 0 gives
    // 0, and a position left of the row gives 0 or less.
    return rt::doubleToInt(std::ceil(x / spacing));
}

}  // namespace

// A scratch point reused by all rows, made by localPointer when first needed. Its contents hold
// only until the next conversion, so callers get copies of x and y.
rt::Ref<renderer::Point2D>& Points::point() {
    static auto* kept = new rt::Ref<renderer::Point2D>();
    return *kept;
}

Points::Points(const rt::Ref<Container>& container, const rt::Ref<IntValue>& value_, const rt::Dynamic& updateValue_,
               const rt::Dynamic& off, const rt::Dynamic& on, double spacing_)
    : LerpSprite(nullptr) {
    pressed = false;
    current = rt::make<Mutable>();
    value = value_;
    updateValue = updateValue_;
    // Needs both current and value, so it comes after them; the display created below then starts
    // with the right number.
    setValue(rt::checkNotNull(value.get())->getValue());
    spacing = spacing_;
    height = 0;
    // The filled pip sets the height. If it is not a Displayable or has no bounds, the height
    // stays 0, inside is never true and no press can start.
    if (auto* d = on.as<display::Displayable>()) {
        if (const rt::Ref<display::Rectangle2D> b = d->getBounds())
            height = b->height.isNull() ? 0 : rt::toNumber(b->height);
    }
    controls = rt::Ref<controls::IControls>(rt::checkNotNull(container.get())->getControls().as<controls::IControls>());
    display = rt::make<PointsDisplay>(off, on, current, value->total, spacing, 0, value->min);
    addChild(display.get());
    // Pointer input is used only if the container is driven by the hub's keyboard or adaptive
    // controls. Testing controls first keeps null controls from matching a null keyboard.
    if (rt::Ref<controls::ControlsHandler>& hub = controls::ControlsHandler::instance(); hub && controls)
        mouse = controls.get() == static_cast<controls::IControls*>(hub->keyboard.get()) ||
                controls.get() == static_cast<controls::IControls*>(hub->get_adaptive().get());
}

// Changes only what is shown, not the option: with bounds 1 to 5, a v of 9 shows 5. It does not
// call updateValue, so the owner can call it from its own update without a loop.
void Points::setValue(int32_t v) {
    IntValue* iv = rt::checkNotNull(value.get());
    const int32_t lo = iv->minValue();
    const int32_t hi = iv->maxValue();
    const int32_t c = v <= lo ? lo : (v > hi ? hi : v);
    rt::checkNotNull(current.get())->set(rt::Dynamic(c));
}

// Uses total, not the upper bound, so pips beyond the current maximum still belong to the pointer
// area.
double Points::getWidth() {
    return rt::checkNotNull(value.get())->total * spacing;
}

void Points::init(event::Event* e) {
    rt::Ref<Points> keep(this);
    LerpSprite::init(e);
    if (!mouse || !controls) return;
    if (rt::Ref<TouchAdapter> adapter = TouchAdapter::instance()) {
        // One above the current priority, so that the row gets the pointer before listeners at
        // that priority and can cancel the event.
        const int32_t p = controls->currentPriority() + 1;
        adapter->addEventListener(rt::String(TouchAdapter::DOWN), rt::bindMethod(this, &Points::down), p);
        adapter->addEventListener(rt::String(TouchAdapter::UP), rt::bindMethod(this, &Points::up), p);
        adapter->addEventListener(rt::String(TouchAdapter::MOVE), rt::bindMethod(this, &Points::move), p);
    }
}

void Points::destroy(event::Event* e) {
    rt::Ref<Points> keep(this);
    LerpSprite::destroy(e);
    if (mouse) {
        if (rt::Ref<TouchAdapter> adapter = TouchAdapter::instance()) {
            adapter->removeEventListener(rt::String(TouchAdapter::DOWN), rt::bindMethod(this, &Points::down));
            adapter->removeEventListener(rt::String(TouchAdapter::UP), rt::bindMethod(this, &Points::up));
            adapter->removeEventListener(rt::String(TouchAdapter::MOVE), rt::bindMethod(this, &Points::move));
        }
    }
    // Leaving the stage ends a press: shown again, the row must not drag on a stale hold.
    pressed = false;
    // Needed when the row is removed during a press: no release would reach it, and the player's
    // actions would stay swallowed.
    listenActions(false);
}

void Points::listenActions(bool on) {
    if (!controls) return;
    const rt::Dynamic f = rt::bindMethod(this, &Points::modal);
    // The priority matters only when adding; removal goes by type and function.
    const int32_t p = on ? controls->currentPriority() + 1 : 0;
    for (const char* type : kPointsActions) {
        if (on)
            controls->addEventListener(rt::String(type), f, p);
        else
            controls->removeEventListener(rt::String(type), f);
    }
}

// Goes from stage to root to this sprite's own coordinates. On false, x and y are left unset, so
// callers must test the result before using them.
bool Points::localPointer(event::Event* e, double& x, double& y) {
    auto* te = dynamic_cast<event::TEvent*>(e);
    if (!te) return false;
    rt::Ref<renderer::Point2D>& p = point();
    if (!p) p = rt::make<renderer::Point2D>();
    p->set(te->stageX, te->stageY);
    if (rt::Ref<Application> app = Application::getInstance()) app->stageToRoot(p.get(), false);
    globalToLocal(p.get(), false);
    x = p->x;
    y = p->y;
    return true;
}

bool Points::inside(double x, double y) {
    // The left and top edges belong to the row, the right and bottom ones do not: ten pips 13
    // apart accept x from 0 to just under 130.
    return x >= 0 && x < getWidth() && y >= 0 && y < height;
}

void Points::down(event::Event* e) {
    double x, y;
    if (!visible || !localPointer(e, x, y) || !inside(x, y)) return;
    rt::Ref<Points> keep(this);
    pressed = true;
    const int32_t i = pointsPipAt(x, spacing);
    const rt::Dynamic shown = current->get();
    const int32_t now = shown.isNull() ? 0 : rt::toInt(shown);
    // Pressing the last filled pip takes it away: with 3 shown, pip 3 asks for 2 while pip 5 asks
    // for 5. The test for i > 0 keeps a press at x = 0 from asking for -1.
    const int32_t asked = i > 0 && i == now ? i - 1 : i;
    // The number is not clamped here; in an option row, PointOption::setValue does that before
    // storing.
    rt::call(updateValue, {rt::Dynamic(asked)});
    // The hover preview was worked out from the old number, so it is cleared.
    if (display) display->setAdd(0);
    e->cancel();
    // Removing first keeps a second press without a release between from registering the listeners
    // twice, and takes the priority afresh.
    listenActions(false);
    listenActions(true);
}

void Points::move(event::Event* e) {
    double x, y;
    if (!localPointer(e, x, y)) return;
    rt::Ref<Points> keep(this);
    // A drag is followed outside the row too: at x = -20 with spacing 13 it asks for -1, which the
    // owner clamps to the lower bound.
    if (visible && pressed) {
        rt::call(updateValue, {rt::Dynamic(pointsPipAt(x, spacing))});
        e->cancel();
        return;
    }
    if (!display) return;
    if (!inside(x, y)) {
        display->setAdd(0);
        return;
    }
    IntValue* iv = rt::checkNotNull(value.get());
    const int32_t lo = iv->minValue();
    const int32_t hi = iv->maxValue();
    const int32_t i = pointsPipAt(x, spacing);
    const int32_t c = i <= lo ? lo : (i < hi ? i : hi);
    const rt::Dynamic shown = current->get();
    // The preview is a signed difference from the shown number: with 4 shown, pointing at pip 2
    // gives -2, and pointing at pip 7 with a maximum of 6 gives 2.
    display->setAdd(rt::wrapSub(c, shown.isNull() ? 0 : rt::toInt(shown)));
}

void Points::up(event::Event* e) {
    // A release that belongs to no press here passes on untouched to other listeners.
    if (!pressed) return;
    // Any release ends the press, also of a row hidden meanwhile, which would otherwise
    // keep the player's actions; only a visible row keeps the release to itself.
    rt::Ref<Points> keep(this);
    pressed = false;
    if (e && visible) e->cancel();
    listenActions(false);
}

// Listens only during a press and cancels every action in kPointsActions, so the held pointer does
// not also work other controls.
void Points::modal(event::Event* e) {
    if (e) e->cancel();
}

void Points::reflect(rt::ClassBuilder<Points>& c) {
    using P = Points;
    c.name("com.brellwick.quonda.ui.Points")
        .parent<lerp::LerpSprite>()
        .ctor<rt::Ref<Container>, rt::Ref<IntValue>, rt::Dynamic, rt::Dynamic, rt::Dynamic, double>()
        .nonNullField("current", &P::current)
        .nonNullField("value", &P::value)
        .field("spacing", &P::spacing)
        .field("height", &P::height)
        .functionField("updateValue", &P::updateValue)
        .field("controls", &P::controls)
        .field("mouse", &P::mouse)
        .field("display", &P::display)
        .field("pressed", &P::pressed)
        .method("init", &P::init)
        .method("destroy", &P::destroy)
        .method("down", &P::down)
        .method("up", &P::up)
        .method("move", &P::move)
        .method("modal", &P::modal)
        .method("setValue", &P::setValue)
        .method("getWidth", &P::getWidth)
        .method("getHeight", &P::getHeight);
}

}  // namespace quonda::ui
