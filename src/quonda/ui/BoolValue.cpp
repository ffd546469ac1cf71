#include "quonda/ui/BoolValue.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/ui/OptionLabel.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

BoolValue::BoolValue(const rt::String& id_) : id(id_) {}

bool BoolValue::getValue() {
    rt::throwError("BoolValue.getValue is not implemented by this kind");
}

void BoolValue::setValue(bool) {
    rt::throwError("BoolValue.setValue is not implemented by this kind");
}

void BoolValue::addListener(const rt::Dynamic&) {}

void BoolValue::removeListener(const rt::Dynamic&) {}

rt::Ref<common::mutable_::Mutable> BoolValue::getLabel(const rt::String& section) {
    return optionLabel(id, section);
}

void BoolValue::reflect(rt::ClassBuilder<BoolValue>& c) {
    using V = BoolValue;
    c.name("com.brellwick.quonda.ui.BoolValue")
        .ctor<rt::String>()
        .field("id", &V::id)
        .method("getValue", &V::getValue)
        .method("setValue", &V::setValue)
        .method("getLabel", &V::getLabel)
        .method("addListener", &V::addListener)
        .method("removeListener", &V::removeListener);
}

}  // namespace quonda::ui
