/*
 * Turns pointer events into knob positions for the slider that owns the knob. A press on the knob
 * starts a drag, and a press elsewhere on the track starts paging, which enterFrame events drive
 * until the release. The field pressed is non-null for as long as the pointer holds the slider,
 * and downX tells the two modes apart: a number while dragging, NaN while paging. The knob does
 * not move itself; it asks the slider, which clamps the position and sets the knob's x.
 */
#include "quonda/ui/SliderKnob.h"

#include <cmath>
#include <limits>
#include <numbers>

#include "quonda/app/Application.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/event/Event.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/event/TEvent.h"
#include "quonda/lerp/keyframe/DarkenKeyframe.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/Slider.h"
#include "quonda/ui/TouchAdapter.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

using app::Application;

namespace {
constexpr const char* kActions[] = {"tap", "press", "release"};
}

// One point shared by all knobs, made on first use and again if the reference has been emptied.
// The holder is allocated and not freed, so no destructor runs on it at program exit.
rt::Ref<renderer::Point2D>& SliderKnob::point() {
    static rt::Ref<renderer::Point2D>* kept = new rt::Ref<renderer::Point2D>();
    if (!*kept) *kept = rt::make<renderer::Point2D>();
    return *kept;
}

SliderKnob::SliderKnob(const rt::Ref<Container>& container, const rt::Ref<Slider>& bar_)
    : LerpSprite(nullptr), repeat_ct(-std::numeric_limits<double>::infinity()) {
    bar = rt::checkNotNull(bar_);
    controls = rt::Ref<controls::IControls>(rt::checkNotNull(container.get())->getControls().as<controls::IControls>());
    scroll::ScrollUI& skin = *rt::checkNotNull(bar->ui.get());
    rt::Ref<display::DisplayObject> drawn = rt::checkNotNull(skin.createKnob());
    drawn->set_rotation(std::numbers::pi / 2);
    // As with the track, the turned drawing lies left of its origin and is shifted back by its
    // length.
    drawn->set_x(drawn->get_x() + skin.getMinKnobHeight());
    addChild(drawn.get());
    lerp::keyframe::DarkenKeyframe::setDarkness(this, KNOB);
    // Only a container run by the hub's keyboard or adaptive controls gets a knob that listens to
    // the pointer; with other controls mouse stays false and init and destroy skip the listeners.
    if (rt::Ref<controls::ControlsHandler>& hub = controls::ControlsHandler::instance(); hub && controls)
        mouse = controls.get() == hub->keyboard.get() || controls.get() == hub->get_adaptive().get();
}

double SliderKnob::getWidth() {
    return rt::checkNotNull(rt::checkNotNull(bar.get())->ui.get())->getMinKnobHeight();
}

void SliderKnob::init(event::Event* e) {
    LerpSprite::init(e);
    if (!mouse) return;
    // One above the controls' current priority, or 1 when there are no controls.
    const int32_t p = controls ? controls->currentPriority() + 1 : 1;
    if (rt::Ref<TouchAdapter> touch = TouchAdapter::instance()) {
        touch->addEventListener(rt::String(TouchAdapter::DOWN), rt::bindMethod(this, &SliderKnob::down), p);
        touch->addEventListener(rt::String(TouchAdapter::UP), rt::bindMethod(this, &SliderKnob::up), p);
        touch->addEventListener(rt::String(TouchAdapter::MOVE), rt::bindMethod(this, &SliderKnob::move), p);
    }
    if (rt::Ref<Application> app = Application::getInstance())
        app->addEventListener(rt::String("enterFrame"), rt::bindMethod(this, &SliderKnob::checkRepeat));
}

void SliderKnob::destroy(event::Event* e) {
    LerpSprite::destroy(e);
    // Leaving the stage ends a press: shown again, the knob must not drag on a stale hold.
    pressed = nullptr;
    if (!mouse) return;
    if (rt::Ref<TouchAdapter> touch = TouchAdapter::instance()) {
        touch->removeEventListener(rt::String(TouchAdapter::DOWN), rt::bindMethod(this, &SliderKnob::down));
        touch->removeEventListener(rt::String(TouchAdapter::UP), rt::bindMethod(this, &SliderKnob::up));
        touch->removeEventListener(rt::String(TouchAdapter::MOVE), rt::bindMethod(this, &SliderKnob::move));
    }
    // The knob may leave the stage in the middle of a press, before up() could take these
    // listeners off; left in place they would go on cancelling the region's actions.
    setModal(false);
    if (rt::Ref<Application> app = Application::getInstance())
        app->removeEventListener(rt::String("enterFrame"), rt::bindMethod(this, &SliderKnob::checkRepeat));
}

// Converts in two steps, stage to root and then root to slider, writing the stage position into
// the shared point first. All bounds checks and drags therefore work in the slider's own
// coordinates, the same ones the knob's x is in.
rt::Ref<renderer::Point2D> SliderKnob::local(event::Event* e) {
    auto* te = dynamic_cast<event::TEvent*>(e);
    if (!te) return nullptr;
    renderer::Point2D& p = *point();
    p.x = te->stageX;
    p.y = te->stageY;
    if (rt::Ref<Application> app = Application::getInstance()) app->stageToRoot(&p, false);
    return rt::checkNotNull(bar.get())->globalToLocal(&p, true);
}

void SliderKnob::darken(double to) {
    lerp(rt::make<lerp::keyframe::DarkenKeyframe>(to), 10);
}

// Adds or removes one cancelling listener for tap, press and release. It must be called with false
// for a press to stop blocking those actions, which up() and destroy() both do.
void SliderKnob::setModal(bool on) {
    if (!controls) return;
    const rt::Dynamic listener = rt::bindMethod(this, &SliderKnob::modal);
    for (const char* a : kActions) {
        if (on)
            controls->addEventListener(rt::String(a), listener, controls->currentPriority() + 1);
        else
            controls->removeEventListener(rt::String(a), listener);
    }
}

void SliderKnob::down(event::Event* e) {
    if (!visible) return;
    rt::Ref<SliderKnob> keep(this);
    rt::Ref<renderer::Point2D> p = local(e);
    if (!p || !inScrollBounds(p.get())) return;
    pressed = p;
    // NaN marks a press on the track beside the knob; move() and checkRepeat() branch on it.
    downX = inBounds(p.get()) ? get_x() : std::numeric_limits<double>::quiet_NaN();
    // Minus infinity makes the next enterFrame page at once and marks that step as the first.
    repeat_ct = -std::numeric_limits<double>::infinity();
    darken(KNOBPRESS);
    e->cancel();
    setModal(true);
}

void SliderKnob::move(event::Event* e) {
    if (!visible) return;
    rt::Ref<SliderKnob> keep(this);
    rt::Ref<renderer::Point2D> p = local(e);
    if (!p) return;
    if (pressed) {
        e->cancel();
        // While paging, the held point follows the pointer, so updateBar() heads for where the
        // pointer is now. While dragging, the press point stays fixed: a knob at 40 grabbed at 45
        // goes to 40 + 75 - 45 = 70 when the pointer reaches 75.
        if (std::isnan(downX))
            pressed = p;
        else
            bar->setKnobPos(downX + p->x - pressed->x);
        return;
    }
    const bool over = inBounds(p.get(), FUZZY);
    // The fade starts only when the pointer enters or leaves, not on each move.
    if (over != hovered) {
        hovered = over;
        darken(over ? KNOBHOVER : KNOB);
    }
}

void SliderKnob::up(event::Event* e) {
    if (!pressed) return;
    // Any release ends the press, also of a knob hidden meanwhile, which would otherwise
    // keep the player's actions; only a visible knob keeps the release to itself.
    rt::Ref<SliderKnob> keep(this);
    pressed = nullptr;
    darken(KNOB);
    hovered = false;
    if (e && visible) e->cancel();
    setModal(false);
}

// Counts down by the event's value and pages whenever the count runs out. With a value of 1 per
// frame the knob moves on frame 1, waits 20, moves on frame 21, and then every 5 frames: 26, 31
// and so on. A drag has a numeric downX and returns early.
void SliderKnob::checkRepeat(event::Event* e) {
    auto* fe = dynamic_cast<event::FloatEvent*>(e);
    if (!fe || !pressed || !std::isnan(downX)) return;
    const bool first = std::isinf(repeat_ct);
    repeat_ct -= fe->value;
    if (repeat_ct <= 0) {
        repeat_ct = first ? REPEAT_WAIT : REPEAT;
        updateBar();
    }
}

void SliderKnob::updateBar() {
    if (!pressed) return;
    rt::Ref<SliderKnob> keep(this);
    const double x = get_x();
    // Aims the knob's middle at the pointer, at most MAX_MOVE per step. From x 100 with a knob 20
    // wide and the pointer at 200, the target 190 is cut to 120; once within 20 the knob lands
    // exactly on the target and later steps change nothing.
    double target = pressed->x - getWidth() * 0.5;
    if (std::fabs(target - x) > MAX_MOVE) target = target <= x ? x - MAX_MOVE : x + MAX_MOVE;
    bar->setKnobPos(target);
}

// Edges count as inside, and pad extends the area only at the bottom.
bool SliderKnob::inBounds(renderer::Point2D* p, double pad) {
    rt::checkNotNull(p);
    const double x = get_x(), y = get_y();
    return x <= p->x && p->x <= x + getWidth() && y <= p->y && p->y <= y + bar->getHeight() + pad;
}

bool SliderKnob::inScrollBounds(renderer::Point2D* p, double pad) {
    rt::checkNotNull(p);
    return 0 <= p->x && p->x <= bar->_width && 0 <= p->y && p->y <= bar->getHeight() + pad;
}

void SliderKnob::modal(const rt::Dynamic& e) {
    if (auto* ev = e.as<event::Event>()) ev->cancel();
}

void SliderKnob::reflect(rt::ClassBuilder<SliderKnob>& c) {
    using K = SliderKnob;
    // The pad defaults given here repeat those in the header, so a change to one needs the same
    // change to the other.
    c.name("com.brellwick.quonda.ui.SliderKnob")
        .parent<lerp::LerpSprite>()
        .ctor<rt::Ref<Container>, rt::Ref<Slider>>()
        .staticField("point", &K::point())
        .nonNullField("bar", &K::bar)
        .field("controls", &K::controls)
        .field("mouse", &K::mouse)
        .field("repeat_ct", &K::repeat_ct)
        .field("pressed", &K::pressed)
        .field("hovered", &K::hovered)
        .field("downX", &K::downX)
        .method("getWidth", &K::getWidth)
        .method("init", &K::init)
        .method("destroy", &K::destroy)
        .method("checkRepeat", &K::checkRepeat)
        .method("updateBar", &K::updateBar)
        .method("move", &K::move)
        .method("inBounds", &K::inBounds, {rt::Dynamic(0.0)})
        .method("inScrollBounds", &K::inScrollBounds, {rt::Dynamic(0.0)})
        .method("modal", &K::modal)
        .method("down", &K::down)
        .method("up", &K::up);
}

}  // namespace quonda::ui
