/*
 * Presents an observable value as an integer option, with an optional script function that can
 * replace a wanted number before it is stored. Writes pass through that function and then into the
 * observable, reads come straight back from it, and listeners are attached to the observable too.
 */
#include "quonda/ui/MutableIntValue.h"

#include "quonda/common/mutable/Mutable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using common::mutable_::Mutable;

MutableIntValue::MutableIntValue(const rt::String& id_, const rt::Ref<Mutable>& value_, int32_t min_, int32_t max_,
                                 int32_t total_, const rt::Dynamic& checkValue_)
    : IntValue(id_, min_, max_, total_), value(value_), checkValue(checkValue_) {}

// Null reads as 0, even where 0 lies outside min to max, as no bound is applied here.
int32_t MutableIntValue::getValue() {
    const rt::Dynamic v = rt::checkNotNull(value.get())->get();
    return v.isNull() ? 0 : rt::toInt(v);
}

void MutableIntValue::setValue(int32_t v) {
    // Serves as the first argument of the check function and keeps this object alive while that
    // function runs, since value is read afterwards.
    rt::Ref<MutableIntValue> keep(this);
    if (!checkValue.isNull()) {
        const rt::Dynamic r = rt::call(checkValue, {rt::Dynamic(keep), rt::Dynamic(v)});
        // The function's answer replaces the wanted number before the observable is touched, so
        // the rejected number is never stored. An answer of null stores 0 and does not cancel the
        // write.
        v = r.isNull() ? 0 : rt::toInt(r);
    }
    rt::checkNotNull(value.get())->set(rt::Dynamic(v));
}

void MutableIntValue::addListener(const rt::Dynamic& listener) {
    rt::checkNotNull(value.get())->addEventListener(Mutable::UPDATED, listener, 0);
}

void MutableIntValue::removeListener(const rt::Dynamic& listener) {
    rt::checkNotNull(value.get())->removeEventListener(Mutable::UPDATED, listener);
}

void MutableIntValue::reflect(rt::ClassBuilder<MutableIntValue>& c) {
    using V = MutableIntValue;
    c.name("com.brellwick.quonda.ui.MutableIntValue")
        .parent<IntValue>()
        .ctor<rt::String, rt::Ref<Mutable>, int32_t, int32_t, int32_t, rt::Dynamic>({rt::Dynamic(0), rt::Dynamic()})
        .field("value", &V::value)
        .functionField("checkValue", &V::checkValue)
        .field("data", &V::data)
        // The inherited fields again, so that the field list reads own fields first.
        .field("id", &V::id)
        .field("min", &V::min)
        .field("max", &V::max)
        .field("total", &V::total)
        .method("getValue", &V::getValue)
        .method("setValue", &V::setValue)
        .method("addListener", &V::addListener)
        .method("removeListener", &V::removeListener);
}

}  // namespace quonda::ui
