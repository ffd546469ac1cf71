/*
 * Converts between the number held in an observable and its fraction of a range, and writes that
 * number as text for display. Reads and writes are inverse linear mappings over the same min and
 * delta, while the text is made from the held number itself and not from the fraction.
 */
#include "quonda/ui/MutableFloatValue.h"

#include <cmath>
#include <cstdio>

#include "quonda/common/mutable/Mutable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::ui {

using common::mutable_::Mutable;

// The range is kept as start and width, so the upper bound is min + delta; a min of 10 and a max
// of 30 give a delta of 20.
MutableFloatValue::MutableFloatValue(const rt::String& id_, const rt::Ref<Mutable>& value_, double min_, double max_)
    : FloatValue(id_), value(value_), min(min_), delta(max_ - min_) {}

// Null counts as 0 before the range is applied. With min 10 and delta 20, a held 15 gives 0.25,
// and setValue(0.25) stores 15 again.
double MutableFloatValue::getValue() {
    const rt::Dynamic v = rt::checkNotNull(value.get())->get();
    return ((v.isNull() ? 0.0 : rt::toNumber(v)) - min) / delta;
}

void MutableFloatValue::setValue(double v) {
    rt::checkNotNull(value.get())->set(rt::Dynamic(min + v * delta));
}

std::string MutableFloatValue::valueText() {
    const rt::Dynamic v = rt::checkNotNull(value.get())->get();
    const double shown = v.isNull() ? 0.0 : rt::toNumber(v);
    // Infinity and NaN have no useful digits and give empty text.
    if (!std::isfinite(shown)) return "";
    if (min == 0 && delta == 1) return FloatValue::valueText();
    // Past what a whole number of 64 bits holds llround has no answer: such a number is
    // written as it stands ("1e+38").
    if (std::fabs(delta) >= 10)
        return std::fabs(shown) < 1e18 ? std::to_string(static_cast<long long>(std::llround(shown)))
                                       : rt::numberText(shown);
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", shown);
    // Trailing zeros go first, then a point left bare: "1.50" becomes "1.5", and "2.00" becomes
    // "2." and then "2". For "100.00" the loop stops at the point, so the zeros of the whole part
    // stay.
    std::string out(text);
    while (out.size() > 1 && out.back() == '0') out.pop_back();
    if (!out.empty() && out.back() == '.') out.pop_back();
    return out;
}

void MutableFloatValue::addListener(const rt::Dynamic& listener) {
    rt::checkNotNull(value.get())->addEventListener(Mutable::UPDATED, listener, 0);
}

void MutableFloatValue::removeListener(const rt::Dynamic& listener) {
    rt::checkNotNull(value.get())->removeEventListener(Mutable::UPDATED, listener);
}

void MutableFloatValue::reflect(rt::ClassBuilder<MutableFloatValue>& c) {
    using V = MutableFloatValue;
    c.name("com.brellwick.quonda.ui.MutableFloatValue")
        .parent<FloatValue>()
        .ctor<rt::String, rt::Ref<Mutable>, double, double>({rt::Dynamic(0.0), rt::Dynamic(1.0)})
        .field("value", &V::value)
        .field("data", &V::data)
        .field("min", &V::min)
        .field("delta", &V::delta)
        // The inherited fields again, so that the field list reads own fields first.
        .field("id", &V::id)
        .method("getValue", &V::getValue)
        .method("setValue", &V::setValue)
        .method("addListener", &V::addListener)
        .method("removeListener", &V::removeListener);
}

}  // namespace quonda::ui
