/*
 * Offers an observable value as a text option, converting to text on reads and writing text
 * straight back. The length limit is only reported through maxLength and is not applied when
 * storing.
 */
#include "quonda/ui/MutableStringValue.h"

#include "quonda/common/mutable/Mutable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using common::mutable_::Mutable;

MutableStringValue::MutableStringValue(const rt::String& id_, const rt::Ref<Mutable>& value_, int32_t max_len_)
    : StringValue(id_), value(value_), max_len(max_len_) {}

// Null is returned as a null string and never converted, so a caller can tell an unset value from
// text. A held number comes back as its text.
rt::String MutableStringValue::getValue() {
    const rt::Dynamic v = rt::checkNotNull(value.get())->get();
    return v.isNull() ? rt::String() : rt::toText(v);
}

// A null string is stored as a plain null, which getValue then reads back as null; empty text is
// stored as text.
void MutableStringValue::setValue(const rt::String& v) {
    rt::checkNotNull(value.get())->set(v.isNull() ? rt::Dynamic() : rt::Dynamic(v));
}

void MutableStringValue::addListener(const rt::Dynamic& listener) {
    rt::checkNotNull(value.get())->addEventListener(Mutable::UPDATED, listener, 0);
}

// The event name must match the one in addListener for the removal to find the listener.
void MutableStringValue::removeListener(const rt::Dynamic& listener) {
    rt::checkNotNull(value.get())->removeEventListener(Mutable::UPDATED, listener);
}

int32_t MutableStringValue::maxLength() {
    return max_len;
}

void MutableStringValue::reflect(rt::ClassBuilder<MutableStringValue>& c) {
    using V = MutableStringValue;
    // Scripts may leave out the last constructor argument, which then means no limit, as in the
    // header.
    c.name("com.brellwick.quonda.ui.MutableStringValue")
        .parent<StringValue>()
        .ctor<rt::String, rt::Ref<Mutable>, int32_t>({rt::Dynamic(-1)})
        .field("value", &V::value)
        .field("data", &V::data)
        .field("max_len", &V::max_len)
        // The inherited fields again, so that the field list reads own fields first.
        .field("id", &V::id)
        .method("getValue", &V::getValue)
        .method("setValue", &V::setValue)
        .method("maxLength", &V::maxLength)
        .method("addListener", &V::addListener)
        .method("removeListener", &V::removeListener);
}

}  // namespace quonda::ui
