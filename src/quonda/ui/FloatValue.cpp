#include "quonda/ui/FloatValue.h"

#include <cmath>

#include "quonda/common/mutable/Mutable.h"
#include "quonda/ui/OptionLabel.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

FloatValue::FloatValue(const rt::String& id_) : id(id_) {}

double FloatValue::getValue() {
    rt::throwError("FloatValue.getValue is not implemented by this kind");
}

void FloatValue::setValue(double) {
    rt::throwError("FloatValue.setValue is not implemented by this kind");
}

void FloatValue::addListener(const rt::Dynamic&) {}

void FloatValue::removeListener(const rt::Dynamic&) {}

std::string FloatValue::valueText() {
    const double v = getValue();
    if (!std::isfinite(v)) return "";
    return std::to_string(static_cast<int>(std::lround(v * 100))) + "%";
}

rt::Ref<common::mutable_::Mutable> FloatValue::getLabel(const rt::String& section) {
    return optionLabel(id, section);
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
