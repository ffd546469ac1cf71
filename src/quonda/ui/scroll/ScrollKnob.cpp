/*
 * Turns pointer events into positions for the knob of a scrollbar. A press on the knob starts a
 * drag, and a press elsewhere on the track starts paging, which frame events repeat until the
 * release; both end in the bar's setKnobPos. The state between handlers lies in pressed, null when
 * idle, in downY, NaN while paging, and in repeat_ct, the wait until the next page. The listeners
 * that drive this are added in init and removed in destroy.
 */
#include "quonda/ui/scroll/ScrollKnob.h"

#include <cmath>
#include <limits>

#include "quonda/app/Application.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/IControls.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/event/TEvent.h"
#include "quonda/lerp/keyframe/DarkenKeyframe.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/TouchAdapter.h"
#include "quonda/ui/scroll/ScrollList.h"
#include "quonda/ui/scroll/ScrollUI.h"
#include "quonda/ui/scroll/Scrollbar.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::ui::scroll {

using app::Application;

namespace {

// Marks a press that has not paged yet. Subtracting a finite frame value leaves it unchanged, so
// the first frame after a press is due at once.
constexpr double kMinusInfinity = -std::numeric_limits<double>::infinity();
const char* const kActions[] = {"tap", "press", "release"};

// One function object is shared by all knobs, so the listener that swallowActions removes is the
// same one it added.
const rt::Dynamic& modalListener() {
    static const rt::Dynamic& f = *new rt::Dynamic(rt::makeFunction(
        [](rt::Args a) {
            ScrollKnob::modal(a.empty() ? rt::Dynamic() : a[0]);
            return rt::Dynamic();
        },
        1));
    return f;
}

ScrollUI& skinOf(const rt::Ref<Scrollbar>& bar) {
    ScrollUI* s = rt::checkNotNull(bar.get())->ui.get();
    if (!s) rt::nullObjectReference();
    return *s;
}

}  // namespace

rt::Ref<renderer::Point2D>& ScrollKnob::point() {
    static rt::Ref<renderer::Point2D>& p = *new rt::Ref<renderer::Point2D>();
    return p;
}

ScrollKnob::ScrollKnob(const rt::Ref<Container>& container, const rt::Ref<Scrollbar>& bar_)
    : repeat_ct(kMinusInfinity) {
    controls = rt::Ref<controls::IControls>(rt::checkNotNull(container.get())->getControls().as<controls::IControls>());
    bar = bar_;
    ScrollUI& ui = skinOf(bar);
    addChild(rt::checkNotNull(ui.createKnob().get()));
    lerp::keyframe::DarkenKeyframe::setDarkness(this, ui.getDarkness(0));
    // Only the keyboard or adaptive controls make a knob that listens to the pointer; other
    // controls leave mouse false.
    if (rt::Ref<controls::ControlsHandler>& hub = controls::ControlsHandler::instance(); hub && controls) {
        mouse = controls.get() == hub->keyboard.get() || controls.get() == hub->get_adaptive().get();
    }
    MAX_MOVE = ui.getMinKnobHeight() * 4;
}

void ScrollKnob::setHeight(double height) {
    const double least = skinOf(bar).getMinKnobHeight();
    // The skin's minimum wins over a smaller request, so with a minimum of 20 a height of 12
    // becomes 20.
    if (std::isnan(least) || height < least) height = least;
    if (height == _height) return;
    _height = height;
    // Off the stage only the number is stored; init passes it to the skin later.
    if (stage && numChildren() > 0) skinOf(bar).setKnobHeight(rt::Dynamic(getChildAt(0)), height);
}

void ScrollKnob::init(event::Event* e) {
    LerpSprite::init(e);
    if (mouse && controls) {
        const int32_t p = controls->currentPriority() + 1;
        if (rt::Ref<ui::TouchAdapter> touch = ui::TouchAdapter::instance()) {
            touch->addEventListener(rt::String(ui::TouchAdapter::DOWN), rt::bindMethod(this, &ScrollKnob::down), p);
            touch->addEventListener(rt::String(ui::TouchAdapter::UP), rt::bindMethod(this, &ScrollKnob::up), p);
            touch->addEventListener(rt::String(ui::TouchAdapter::MOVE), rt::bindMethod(this, &ScrollKnob::move), p);
        }
    }
    if (rt::Ref<Application> app = Application::getInstance())
        app->addEventListener(event::Event::enterFrameType(), rt::bindMethod(this, &ScrollKnob::checkRepeat));
    // The initial _height of 1 is skipped, which leaves a knob that was given no height as the
    // skin made it.
    if (_height > 1 && numChildren() > 0) skinOf(bar).setKnobHeight(rt::Dynamic(getChildAt(0)), _height);
}

void ScrollKnob::destroy(event::Event* e) {
    LerpSprite::destroy(e);
    if (mouse) {
        if (rt::Ref<ui::TouchAdapter> touch = ui::TouchAdapter::instance()) {
            touch->removeEventListener(rt::String(ui::TouchAdapter::DOWN), rt::bindMethod(this, &ScrollKnob::down));
            touch->removeEventListener(rt::String(ui::TouchAdapter::UP), rt::bindMethod(this, &ScrollKnob::up));
            touch->removeEventListener(rt::String(ui::TouchAdapter::MOVE), rt::bindMethod(this, &ScrollKnob::move));
        }
    }
    // A knob removed in the middle of a press would otherwise leave its action listeners behind.
    swallowActions(false);
    if (rt::Ref<Application> app = Application::getInstance())
        app->removeEventListener(event::Event::enterFrameType(), rt::bindMethod(this, &ScrollKnob::checkRepeat));
}

void ScrollKnob::swallowActions(bool on) {
    if (!controls) return;
    for (const char* type : kActions) {
        if (on)
            controls->addEventListener(rt::String(type), modalListener(), controls->currentPriority() + 1);
        else
            controls->removeEventListener(rt::String(type), modalListener());
    }
}

void ScrollKnob::darkenTo(int32_t state) {
    lerp(rt::make<lerp::keyframe::DarkenKeyframe>(skinOf(bar).getDarkness(state)), 10);
}

rt::Ref<renderer::Point2D> ScrollKnob::local(event::Event* e) {
    auto* te = dynamic_cast<event::TEvent*>(rt::checkNotNull(e));
    if (!te) rt::invalidCast();
    // The shared point is only scratch space for the stage conversion. The result is a separate
    // point, so pressed can hold it while later events overwrite the scratch.
    rt::Ref<renderer::Point2D>& p = point();
    if (!p) p = rt::make<renderer::Point2D>();
    p->x = te->stageX;
    p->y = te->stageY;
    rt::checkNotNull(Application::getInstance().get())->stageToRoot(p.get(), false);
    return rt::checkNotNull(bar.get())->globalToLocal(p.get(), true);
}

bool ScrollKnob::inBounds(const rt::Ref<renderer::Point2D>& p, double pad) {
    const renderer::Point2D& q = *rt::checkNotNull(p.get());
    const double x = get_x(), y = get_y();
    // The pad widens the area on the right only. The edges count as inside: a knob at y 40 with
    // height 30 takes points from 40 to 70.
    return x <= q.x && q.x <= x + skinOf(bar).getWidth() + pad && y <= q.y && q.y <= y + _height;
}

bool ScrollKnob::inScrollBounds(const rt::Ref<renderer::Point2D>& p, double pad) {
    const renderer::Point2D& q = *rt::checkNotNull(p.get());
    const double viewport = rt::checkNotNull(rt::checkNotNull(bar.get())->list.get())->viewportHeight;
    return 0 <= q.x && q.x <= skinOf(bar).getWidth() + pad && 0 <= q.y && q.y <= viewport;
}

void ScrollKnob::modal(const rt::Dynamic& e) {
    if (auto* ev = e.as<event::Event>()) ev->cancel();
}

void ScrollKnob::down(event::Event* e) {
    if (!visible) return;
    // Holds a reference for the rest of the handler, since skin calls may run script that drops
    // the knob.
    rt::Ref<ScrollKnob> keep(this);
    rt::Ref<renderer::Point2D> p = local(e);
    if (!inScrollBounds(p)) return;
    pressed = p;
    // A number means a drag from that knob position; NaN means the press hit the track, and
    // checkRepeat pages.
    downY = inBounds(p) ? get_y() : std::numeric_limits<double>::quiet_NaN();
    repeat_ct = kMinusInfinity;
    darkenTo(2);
    e->cancel();
    // Removed first, so a second press without a release between does not add the listeners twice.
    swallowActions(false);
    swallowActions(true);
}

void ScrollKnob::move(event::Event* e) {
    if (!visible) return;
    rt::Ref<ScrollKnob> keep(this);
    rt::Ref<renderer::Point2D> p = local(e);
    if (pressed) {
        e->cancel();
        // While paging, the goal follows the pointer. While dragging, the knob moves by the
        // pointer's travel since the press: knob at 40, press at 50 and pointer now at 65 give 55.
        if (std::isnan(downY))
            pressed = p;
        else
            rt::checkNotNull(bar.get())->setKnobPos(downY + p->y - pressed->y);
        return;
    }
    const bool over = inBounds(p, FUZZY);
    if (over == hovered) return;
    hovered = over;
    darkenTo(over ? 1 : 0);
}

void ScrollKnob::up(event::Event* e) {
    if (!pressed) return;
    // Any release ends a held press, also of a knob hidden since (its list shrank): the
    // press would otherwise keep swallowing the player's actions. Only a visible knob keeps
    // the release to itself.
    rt::Ref<ScrollKnob> keep(this);
    pressed = nullptr;
    darkenTo(0);
    hovered = false;
    if (visible) rt::checkNotNull(e)->cancel();
    swallowActions(false);
}

// Pages while the track is held. With a frame value of 1 it pages on the first frame, again 20
// frames later and then every 5 frames.
void ScrollKnob::checkRepeat(event::Event* e) {
    if (!pressed || !std::isnan(downY)) return;
    auto* fe = dynamic_cast<event::FloatEvent*>(rt::checkNotNull(e));
    if (!fe) rt::invalidCast();
    const bool first = repeat_ct == kMinusInfinity;
    repeat_ct -= fe->value;
    if (repeat_ct > 0) return;
    repeat_ct = first ? REPEAT_WAIT : REPEAT;
    updateBar();
}

// Aims to centre the knob on the pressed point, at most MAX_MOVE at a time. With a minimum knob
// height of 10 the limit is 40, so a knob of height 20 at y 0, pressed at 200, has its goal at 190
// but is sent to 40 first.
void ScrollKnob::updateBar() {
    if (!pressed) return;
    const double y = get_y();
    double target = pressed->y - _height * 0.5;
    if (std::fabs(target - y) > MAX_MOVE) target = target <= y ? y - MAX_MOVE : y + MAX_MOVE;
    rt::checkNotNull(bar.get())->setKnobPos(target);
}

ScrollKnob::~ScrollKnob() = default;

// Method pointers carry no default arguments, so the pad of 0 is given again here and must match
// the header.
void ScrollKnob::reflect(rt::ClassBuilder<ScrollKnob>& c) {
    using K = ScrollKnob;
    c.name("com.brellwick.quonda.ui.scroll.ScrollKnob")
        .parent<lerp::LerpSprite>()
        .ctor<rt::Ref<Container>, rt::Ref<Scrollbar>>()
        .field("bar", &K::bar)
        .field("_height", &K::_height)
        .field("controls", &K::controls)
        .field("mouse", &K::mouse)
        .method("getHeight", &K::getHeight)
        .method("setHeight", &K::setHeight)
        .method("init", &K::init)
        .method("destroy", &K::destroy)
        .field("repeat_ct", &K::repeat_ct)
        .method("checkRepeat", &K::checkRepeat)
        .field("MAX_MOVE", &K::MAX_MOVE)
        .method("updateBar", &K::updateBar)
        .field("pressed", &K::pressed)
        .field("hovered", &K::hovered)
        .field("downY", &K::downY)
        .method("move", &K::move)
        .method("inBounds", &K::inBounds, {rt::Dynamic(0.0)})
        .method("inScrollBounds", &K::inScrollBounds, {rt::Dynamic(0.0)})
        .staticMethod("modal", &K::modal)
        .method("down", &K::down)
        .method("up", &K::up)
        .staticProperty(
            "point", +[] { return point(); }, +[](rt::Ref<renderer::Point2D> p) { point() = std::move(p); });
}

}  // namespace quonda::ui::scroll
