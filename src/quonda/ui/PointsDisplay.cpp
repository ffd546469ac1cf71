/*
 * Builds a fixed row of sprites and repaints them from one or two observable values. The
 * constructor makes the pips and listens for the row's own stage events. Being added runs init,
 * which subscribes update to both values and paints once; being removed runs destroy, which
 * unsubscribes it. update picks each pip's drawable and decides whether it pulses, and leaves the
 * colouring to setAddFade.
 */
#include "quonda/ui/PointsDisplay.h"

#include <string>
#include <utility>

#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/Displayable.h"
#include "quonda/event/Event.h"
#include "quonda/lerp/AnimatedObject.h"
#include "quonda/lerp/keyframe/HSVKeyframe.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using common::mutable_::Mutable;

namespace {

const rt::String& rowUpdated() {
    static const rt::String s("updated");
    return s;
}

// The row's listener of its own stage events, found again through the event's source so the
// row's listener list holds no reference back to it.
const rt::Dynamic& rowStageListener(bool added) {
    // Both closures are made once and shared by every row, so they capture only the on flag and
    // must find their row through the event on each call.
    auto make = [](bool on) {
        return rt::makeFunction(
            [on](rt::Args a) {
                auto* e = a.empty() ? nullptr : a[0].as<event::Event>();
                if (auto* row = e ? e->source.as<PointsDisplay>() : nullptr) {
                    // Keeps the row alive while its handler runs, even if that handler causes its
                    // last other reference to be dropped.
                    rt::Ref<PointsDisplay> keep(row);
                    if (on)
                        row->init(e);
                    else
                        row->destroy(e);
                }
                return rt::Dynamic();
            },
            1);
    };
    static const rt::Dynamic onAdd = make(true);
    static const rt::Dynamic onRemove = make(false);
    return added ? onAdd : onRemove;
}

constexpr int32_t kMaxPips = 4096;

}  // namespace

PointsDisplay::PointsDisplay(rt::Dynamic off_, rt::Dynamic on_, const rt::Ref<Mutable>& value, int32_t count,
                             double spacing, int32_t add_, const rt::Ref<Mutable>& min_)
    : DisplayObjectContainer(nullptr),
      off(std::move(off_)),
      on(std::move(on_)),
      mutable_(rt::checkNotNull(value)),
      add(add_),
      min(min_) {
    // Every pip is a display node of its own: a row longer than any screen shows is refused
    // rather than built.
    if (count > kMaxPips) rt::throwError("A row holds at most " + std::to_string(kMaxPips) + " points");
    // Pips are placed from x = 0 in steps of spacing: with 12 they stand at 0, 12, 24. They get no
    // drawable here; the first update gives them one.
    for (int32_t i = 0; i < count; ++i) {
        auto pip = rt::make<lerp::AnimatedObject>();
        pip->set_x(i * spacing);
        addChild(pip.get());
    }
    addEventListener(rt::String("addedToStage"), rowStageListener(true));
    addEventListener(rt::String("removedFromStage"), rowStageListener(false));
}

void PointsDisplay::init(event::Event*) {
    // Unsubscribing first keeps a repeated init from leaving the row subscribed twice.
    destroy(nullptr);
    const rt::Dynamic listener = rt::bindMethod(this, &PointsDisplay::update);
    if (mutable_) mutable_->addEventListener(rowUpdated(), listener);
    if (min) min->addEventListener(rowUpdated(), listener);
    // Paints at once, since the values may have changed while the row was off the stage and not
    // listening.
    update(nullptr);
}

void PointsDisplay::destroy(event::Event*) {
    // This is a fresh binding, not the one init registered, so removal relies on two bindings of
    // the same method and object counting as equal.
    const rt::Dynamic listener = rt::bindMethod(this, &PointsDisplay::update);
    if (mutable_) mutable_->removeEventListener(rowUpdated(), listener);
    if (min) min->removeEventListener(rowUpdated(), listener);
}

void PointsDisplay::update(event::Event*) {
    rt::Ref<PointsDisplay> keep(this);
    // Held in 64 bits, as is the preview below, so that v + a cannot wrap when both are near the
    // int32 limit.
    const int64_t v = rt::toInt(rt::checkNotNull(mutable_.get())->get());
    // A missing minimum counts as 0; one holding null marks nothing.
    bool marks = true;
    double m = 0;
    if (min) {
        const rt::Dynamic held = min->get();
        marks = !held.isNull();
        if (marks) m = rt::toNumber(held);
    }
    const int64_t a = add;
    // Held for the loop: a script run by a pip's change may replace the row's drawables.
    const rt::Dynamic offHeld = off, onHeld = on;
    display::Displayable* offPip = offHeld.as<display::Displayable>();
    display::Displayable* onPip = onHeld.as<display::Displayable>();
    const int32_t n = numChildren();
    for (int32_t i = 0; i < n; ++i) {
        rt::Ref<display::DisplayObject> child = getChildAt(i);
        auto* pip = dynamic_cast<lerp::AnimatedObject*>(child.get());
        bool filled, pulses;
        // A gain counts as already filled and pulses: with v = 3 and a = 2, pips 0 to 4 are filled
        // and 3 and 4 pulse.
        if (a >= 0) {
            filled = i < v + a;
            pulses = v <= i && i < v + a;
        } else {
            // A loss still shows as filled but pulses: with v = 3 and a = -2, pips 0 to 2 are
            // filled and 1 and 2 pulse. With a = 0 the other branch applies and its pulse range is
            // empty.
            filled = i < v;
            pulses = v + a <= i && i < v;
        }
        if (child) child->set_displayable(filled ? onPip : offPip);
        // The hue is ignored for a pulsing pip, so a pip below the minimum shows its tint only
        // while it is not part of the previewed change.
        if (pip) setAddFade(pip, pulses, marks && i < m ? -50 : 0);
    }
}

void PointsDisplay::setAddFade(lerp::AnimatedObject* pip, bool fade, int32_t hue) {
    rt::checkNotNull(pip);
    display::ColorTransform& ct = *rt::checkNotNull(pip->colorTransform.get());
    if (!fade) {
        // The pulse must stop before the colour is set, or its track would go on changing the hue.
        pip->clearTracks();
        ct.set_hue(hue);
        // Saturation mirrors the hue: the minimum's -50 gives a saturation of 50, and a hue of 0
        // puts both back to zero.
        ct.set_saturation(-static_cast<double>(hue));
        return;
    }
    ct.set_hue(90);
    ct.set_saturation(0);
    pip->lerp(rt::make<lerp::keyframe::HSVKeyframe>(0, 0, 0, 180), 30, true);
}

void PointsDisplay::setAdd(int32_t add_) {
    // An unchanged preview returns early, so pulses already running are not started again.
    if (add_ == add) return;
    add = add_;
    update(nullptr);
}

void PointsDisplay::reflect(rt::ClassBuilder<PointsDisplay>& c) {
    using P = PointsDisplay;
    // The two default values belong to the last constructor parameters, add and min; a script must
    // pass the other five.
    c.name("com.brellwick.quonda.ui.PointsDisplay")
        .parent<display::DisplayObjectContainer>()
        .ctor<rt::Dynamic, rt::Dynamic, rt::Ref<Mutable>, int32_t, double, int32_t, rt::Ref<Mutable>>(
            {rt::Dynamic(0), rt::Dynamic()})
        .field("off", &P::off)
        .field("on", &P::on)
        .field("mutable", &P::mutable_)
        .field("add", &P::add)
        .field("min", &P::min)
        .method("init", &P::init)
        .method("destroy", &P::destroy)
        .method("update", &P::update)
        .method("setAdd", &P::setAdd)
        .staticMethod("setAddFade", &P::setAddFade);
}

}  // namespace quonda::ui
