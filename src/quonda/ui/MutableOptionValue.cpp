/*
 * Maps an observable index to a choice among numbered options, asking script functions for the
 * text and colour of each. Stepping goes through setOption, which wraps the index and writes it to
 * the observable, where the registered listeners are attached. The index is held only there, so
 * getOption reads it afresh.
 */
#include "quonda/ui/MutableOptionValue.h"

#include "quonda/common/mutable/Mutable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using common::mutable_::Mutable;

MutableOptionValue::MutableOptionValue(const rt::String& id_, const rt::Ref<Mutable>& value_,
                                       const rt::Dynamic& values_, int32_t min_, int32_t max_,
                                       const rt::Dynamic& colors_)
    : OptionValue(id_), value(value_), values(values_), colors(colors_), min(min_), max(max_) {}

// Null reads as option 0, and the held index is returned without a check against min and max.
int32_t MutableOptionValue::getOption() {
    const rt::Dynamic v = rt::checkNotNull(value.get())->get();
    return v.isNull() ? 0 : rt::toInt(v);
}

void MutableOptionValue::setOption(int32_t i) {
    // An empty range has no option to wrap to, so the held index is left alone.
    if (max <= min) return;
    // An index past an end lands on the opposite end, not on a remainder. With min 0 and max 3, -1
    // gives 2 and 3 gives 0, but 5 also gives 0.
    if (i < min) i = max - 1;
    if (i >= max) i = min;
    rt::checkNotNull(value.get())->set(rt::Dynamic(i));
}

rt::Ref<Mutable> MutableOptionValue::optionToString(int32_t i) {
    // The script function may drop the last other reference to this object, so one is held during
    // the call.
    rt::Ref<MutableOptionValue> keep(this);
    const rt::Dynamic text = rt::call(values, {rt::Dynamic(i)});
    return rt::Ref<Mutable>(text.as<Mutable>());
}

// Without a colour function every option is white. A function that returns null gives 0 instead,
// which is black.
int32_t MutableOptionValue::getColor(int32_t i) {
    if (colors.isNull()) return 0xFFFFFF;
    rt::Ref<MutableOptionValue> keep(this);
    const rt::Dynamic c = rt::call(colors, {rt::Dynamic(i)});
    return c.isNull() ? 0 : rt::toInt(c);
}

void MutableOptionValue::addListener(const rt::Dynamic& listener) {
    rt::checkNotNull(value.get())->addEventListener(Mutable::UPDATED, listener, 0);
}

void MutableOptionValue::removeListener(const rt::Dynamic& listener) {
    rt::checkNotNull(value.get())->removeEventListener(Mutable::UPDATED, listener);
}

void MutableOptionValue::reflect(rt::ClassBuilder<MutableOptionValue>& c) {
    using V = MutableOptionValue;
    c.name("com.brellwick.quonda.ui.MutableOptionValue")
        .parent<OptionValue>()
        .ctor<rt::String, rt::Ref<Mutable>, rt::Dynamic, int32_t, int32_t, rt::Dynamic>()
        .field("value", &V::value)
        .functionField("values", &V::values)
        .functionField("colors", &V::colors)
        .field("min", &V::min)
        .field("max", &V::max)
        .field("data", &V::data)
        // The inherited fields again, so that the field list reads own fields first.
        .field("id", &V::id)
        .method("getOption", &V::getOption)
        .method("setOption", &V::setOption)
        .method("optionToString", &V::optionToString)
        .method("getColor", &V::getColor)
        .method("addListener", &V::addListener)
        .method("removeListener", &V::removeListener);
}

}  // namespace quonda::ui
