/*
 * Adapts an observable value to an on/off option: reads convert whatever is held to a bool, writes
 * store a real bool, and listeners go straight to the observable. No copy of the state is kept
 * here, so each read sees the latest write.
 */
#include "quonda/ui/MutableBoolValue.h"

#include "quonda/common/mutable/Mutable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using common::mutable_::Mutable;

MutableBoolValue::MutableBoolValue(const rt::String& id_, const rt::Ref<Mutable>& value_)
    : BoolValue(id_), value(value_) {}

// Null reads as off and a held bool is returned as it is. Anything else goes through an integer,
// so a held 2 is on and a held 0 is off.
bool MutableBoolValue::getValue() {
    const rt::Dynamic v = rt::checkNotNull(value.get())->get();
    if (v.isNull()) return false;
    if (v.isBool()) return v.asBool();
    return rt::toInt(v) != 0;
}

void MutableBoolValue::setValue(bool v) {
    rt::checkNotNull(value.get())->set(rt::Dynamic(v));
}

void MutableBoolValue::addListener(const rt::Dynamic& listener) {
    rt::checkNotNull(value.get())->addEventListener(Mutable::UPDATED, listener, 0);
}

// Must name the same event as addListener, or the listener stays registered.
void MutableBoolValue::removeListener(const rt::Dynamic& listener) {
    rt::checkNotNull(value.get())->removeEventListener(Mutable::UPDATED, listener);
}

void MutableBoolValue::reflect(rt::ClassBuilder<MutableBoolValue>& c) {
    using V = MutableBoolValue;
    c.name("com.brellwick.quonda.ui.MutableBoolValue")
        .parent<BoolValue>()
        .ctor<rt::String, rt::Ref<Mutable>>()
        .field("value", &V::value)
        .field("data", &V::data)
        // The inherited fields again, so that the field list reads own fields first.
        .field("id", &V::id)
        .method("getValue", &V::getValue)
        .method("setValue", &V::setValue)
        .method("addListener", &V::addListener)
        .method("removeListener", &V::removeListener);
}

}  // namespace quonda::ui
