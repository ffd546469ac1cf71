/*
 * Holds the id, bounds and pip count of an integer setting, while reading and writing the number
 * itself is left to derived kinds. The bounds sit in Mutables and are read afresh on each query,
 * so later changes to them count at once.
 */
#include "quonda/ui/IntValue.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/ui/OptionLabel.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using common::mutable_::Mutable;

namespace {

int32_t intBoundOf(Mutable* m) {
    // A missing Mutable and one holding null both read as 0, so callers need no check of their
    // own.
    if (!m) return 0;
    const rt::Dynamic v = m->get();
    return v.isNull() ? 0 : rt::toInt(v);
}

}  // namespace

IntValue::IntValue(const rt::String& id_, int32_t min_, int32_t max_, int32_t total_) : id(id_) {
    min = rt::make<Mutable>();
    min->set(rt::Dynamic(min_));
    max = rt::make<Mutable>();
    max->set(rt::Dynamic(max_));
    // An upper bound of 5 with total 3 gives 5 pips, with total 8 gives 8. This is worked out
    // once: raising max later does not add pips.
    total = max_ > total_ ? max_ : total_;
}

// Raises an error instead of returning a made-up number, so a kind without an override shows up on
// first use.
int32_t IntValue::getValue() {
    rt::throwError("IntValue.getValue is not implemented by this kind");
}

void IntValue::setValue(int32_t) {
    rt::throwError("IntValue.setValue is not implemented by this kind");
}

// Does nothing, so rows can register with kinds that never report changes.
void IntValue::addListener(const rt::Dynamic&) {}

void IntValue::removeListener(const rt::Dynamic&) {}

rt::Ref<Mutable> IntValue::getLabel(const rt::String& section) {
    return optionLabel(id, section);
}

int32_t IntValue::minValue() {
    return intBoundOf(min.get());
}

int32_t IntValue::maxValue() {
    return intBoundOf(max.get());
}

void IntValue::reflect(rt::ClassBuilder<IntValue>& c) {
    using V = IntValue;
    c.name("com.brellwick.quonda.ui.IntValue")
        .ctor<rt::String, int32_t, int32_t, int32_t>({rt::Dynamic(0)})
        .field("id", &V::id)
        .field("min", &V::min)
        .field("max", &V::max)
        .field("total", &V::total)
        .method("getValue", &V::getValue)
        .method("setValue", &V::setValue)
        .method("getLabel", &V::getLabel)
        .method("addListener", &V::addListener)
        .method("removeListener", &V::removeListener);
}

}  // namespace quonda::ui
