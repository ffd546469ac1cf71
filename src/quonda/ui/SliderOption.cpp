/*
 * Joins a numeric option to a slider and keeps the two equal in both directions. A move of the
 * slider dispatches its event, and updateValue writes the number into the option and refreshes the
 * text. A change of the option from elsewhere calls update, which moves the slider. The round trip
 * ends because both the slider and update do nothing when the number is already the same.
 */
#include "quonda/ui/SliderOption.h"

#include <cmath>

#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/Container.h"
#include "quonda/ui/FloatValue.h"
#include "quonda/ui/Slider.h"
#include "quonda/ui/scroll/ScrollUI.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

using data::ModHandler;

namespace {

// The base class arguments are evaluated before the constructor body, so the null check has to
// happen inside them, ahead of the getLabel call.
rt::Ref<FloatValue> sliderValueOf(const rt::Ref<FloatValue>& v) {
    rt::checkNotNull(v.get());
    return v;
}

// The negated comparison also sends NaN to 0, since NaN > 0 is false.
double sliderFraction(double v) {
    if (!(v > 0)) return 0;
    return v > 1 ? 1 : v;
}

}  // namespace

SliderOption::SliderOption(const rt::Ref<Container>& container, const display::InterfaceRef<ItemHandler>& handler_,
                           const rt::String& section, const rt::Ref<FloatValue>& value_, double x, double y,
                           double width, double split, const rt::Dynamic& ui)
    : StringButton(handler_, sliderValueOf(value_)->getLabel(section), rt::checkNotNull(value_.get())->id, x, y, split - 4, -1, ui) {
    const rt::Dynamic skin = ModHandler::getScrollUI(rt::String("default"));
    // With width 400 and split 180 the slider is 400 - 180 - 64 = 156 wide and ends at 336; the
    // text begins at 340 and is 56 wide. The slider takes its starting value before the listener
    // is added, so building the row does not write to the option.
    slider = rt::make<Slider>(container, width - split - VALUE_WIDTH, value_->getValue(), skin);
    // A child before anything below can fail: a row that fails to build takes its
    // children apart, and the slider holds a callback bound to the row.
    addChild(slider.get());
    slider->addEventListener(rt::String(Slider::VALUE_CHANGED), rt::bindMethod(this, &SliderOption::updateValue));
    slider->set_x(split);
    slider->set_y(std::floor((StringButton::skinHeight(ui) - rt::checkNotNull(slider->ui.get())->getWidth()) * 0.5));
    value = value_;
    shown = rt::make<common::mutable_::Mutable>();
    auto text = rt::make<text::MutableTextDisplayable>(VALUE_WIDTH - 8, false, text::CharacterPlacer::RIGHT);
    text->setSize(18);
    text->setColor(0xFFFFFF);
    // The text displays this mutable, so showValue only has to set it.
    text->setText(shown);
    auto node = rt::make<display::DisplayObject>(text.get());
    node->set_x(width - VALUE_WIDTH + 4);
    node->set_y(std::floor((StringButton::skinHeight(ui) - 18) * 0.5));
    addChild(node.get());
    showValue();
}

void SliderOption::showValue() {
    if (shown && value) shown->set(rt::Dynamic(value->valueText()));
}

// Clamps before comparing, so a step past an end is reported as no move. From 0.98 a right step
// gives 1.0425, which becomes 1 and returns true; the next one returns false.
bool SliderOption::setValue(double x) {
    rt::Ref<SliderOption> keep(this);
    Slider* s = rt::checkNotNull(slider.get());
    const double v = sliderFraction(x);
    if (v == s->value) return false;
    s->setValue(v);
    return true;
}

bool SliderOption::onMove(int32_t dx, int32_t) {
    if (dx == 0) return false;
    return setValue(rt::checkNotNull(slider.get())->value + (dx > 0 ? STEP : -STEP));
}

void SliderOption::updateValue(const rt::Dynamic&) {
    rt::Ref<SliderOption> keep(this);
    rt::checkNotNull(value.get())->setValue(rt::checkNotNull(slider.get())->value);
    showValue();
}

// An option outside 0..1 is shown at the nearer end. If that moves the slider, its event writes
// the clamped number back into the option.
void SliderOption::update(const rt::Dynamic&) {
    rt::Ref<SliderOption> keep(this);
    const double v = sliderFraction(rt::checkNotNull(value.get())->getValue());
    Slider* s = rt::checkNotNull(slider.get());
    if (v != s->value) s->setValue(v);
    showValue();
}

void SliderOption::init(event::Event* e) {
    rt::Ref<SliderOption> keep(this);
    StringButton::init(e);
    rt::checkNotNull(value.get())->addListener(rt::bindMethod(this, &SliderOption::update));
    // The option may have changed while the row was not listening, so the slider and text are
    // brought up to date here.
    update(rt::Dynamic());
}

void SliderOption::destroy(event::Event* e) {
    rt::Ref<SliderOption> keep(this);
    StringButton::destroy(e);
    if (value) value->removeListener(rt::bindMethod(this, &SliderOption::update));
}

void SliderOption::reflect(rt::ClassBuilder<SliderOption>& c) {
    using R = SliderOption;
    c.name("com.brellwick.quonda.ui._OptionRenderer.SliderOption")
        .parent<StringButton>()
        .ctor<rt::Ref<Container>, display::InterfaceRef<ItemHandler>, rt::String, rt::Ref<FloatValue>, double, double,
              double, double, rt::Dynamic>()
        .field("slider", &R::slider)
        .fieldReadOnly("shown", &R::shown)
        .field("value", &R::value)
        .method("init", &R::init)
        .method("destroy", &R::destroy)
        .method("onMove", &R::onMove)
        .method("setValue", &R::setValue)
        .method("updateValue", &R::updateValue)
        .method("update", &R::update);
}

}  // namespace quonda::ui
