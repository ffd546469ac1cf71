/*
 * Turns the fraction held by a setting into percentage text for its row; reading, writing and
 * listening come from SettingHandle.
 */
#include "quonda/ui/FloatValue.h"

#include <cmath>

#include "quonda/common/mutable/Mutable.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

FloatValue::FloatValue(const rt::String& id_) : SettingHandle(id_, "FloatValue") {}

std::string FloatValue::valueText() {
    const double v = getValue();
    // NaN and infinity have no integer to round to, so they show as blank. Otherwise 0.256 becomes
    // "26%", and values outside 0 to 1 are not clamped: 1.5 gives "150%".
    if (!std::isfinite(v)) return "";
    return std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
}

void FloatValue::reflect(rt::ClassBuilder<FloatValue>& c) {
    using V = FloatValue;
    c.name("com.brellwick.quonda.ui.FloatValue")
        .ctor<rt::String>()
        .field("id", &V::id)
        .method("getValue", &V::getValue)
        .method("setValue", &V::setValue)
        .method("getLabel", &V::getLabel)
        .method("addListener", &V::addListener)
        .method("removeListener", &V::removeListener);
}

}  // namespace quonda::ui
