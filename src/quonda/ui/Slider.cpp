/*
 * Keeps one number from 0 to 1 and shows it as a knob's place along a horizontal track. The knob
 * turns pointer input into positions, setKnobPos turns a position into a fraction, and setValue
 * clamps it, moves the knob and dispatches the event. Listeners run inside setValue, when the
 * value and the knob are already updated.
 */
#include "quonda/ui/Slider.h"

#include <cmath>
#include <numbers>

#include "quonda/event/Event.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/SliderKnob.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

Slider::Slider(const rt::Ref<Container>& container, double width, double value_, const rt::Dynamic& skin)
    : DisplayObjectContainer(nullptr) {
    if (skin.isNull()) rt::nullObjectReference();
    ui = display::InterfaceRef<scroll::ScrollUI>(scroll::ScrollUI::of(skin));
    if (!ui) rt::invalidCast();
    _width = width;
    rt::Ref<display::DisplayObject> track = rt::checkNotNull(ui->createScrollbar(width));
    track->set_rotation(std::numbers::pi / 2);
    // The quarter turn swings the bar's length to the left of its origin; adding the width brings
    // it back to 0..width.
    track->set_x(track->get_x() + width);
    addChild(track.get());
    knob = rt::make<SliderKnob>(container, rt::Ref<Slider>(this));
    addChild(knob.get());
    // -1 lies outside the range, so the first setValue cannot take its unchanged exit and places
    // the knob even for 0.
    value = -1;
    setValue(value_);
}

double Slider::getHeight() {
    return rt::checkNotNull(ui.get())->getWidth();
}

double Slider::travel() {
    const double t = _width - rt::checkNotNull(ui.get())->getMinKnobHeight();
    return t > 0 ? t : 0;
}

void Slider::setValue(double v) {
    if (std::isnan(v) || v < 0) v = 0;
    if (v > 1) v = 1;
    if (v == value) return;
    rt::Ref<Slider> keep(this);
    value = v;
    // With a width of 200 and a knob of 20, a value of 0.25 gives floor(180 * 0.25 + 0.5) = 45.
    if (knob) knob->set_x(std::floor(travel() * v + 0.5));
    auto e = rt::make<event::Event>(rt::String(VALUE_CHANGED));
    dispatchEvent(e.get());
}

void Slider::setKnobPos(double x) {
    const double t = travel();
    // A track no longer than the knob has one place: the start.
    setValue(t > 0 ? x / t : 0);
}

void Slider::traverse(rt::Tracer& t) {
    t(ui.objectRef());
    DisplayObjectContainer::traverse(t);
}

void Slider::clearReferences() {
    ui = nullptr;
    DisplayObjectContainer::clearReferences();
}

void Slider::reflect(rt::ClassBuilder<Slider>& c) {
    using S = Slider;
    c.name("com.brellwick.quonda.ui.Slider")
        .parent<display::DisplayObjectContainer>()
        .ctor<rt::Ref<Container>, double, double, rt::Dynamic>()
        .field("knob", &S::knob)
        .field("_width", &S::_width)
        .field("value", &S::value)
        .field("ui", &S::ui)
        .method("setValue", &S::setValue)
        .method("setKnobPos", &S::setKnobPos)
        .method("getValue", &S::getValue)
        .method("getWidth", &S::getWidth)
        .method("getHeight", &S::getHeight);
}

}  // namespace quonda::ui
