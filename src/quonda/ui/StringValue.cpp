#include "quonda/ui/StringValue.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/ui/OptionLabel.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

StringValue::StringValue(const rt::String& id_) : id(id_) {}

rt::String StringValue::getValue() {
    rt::throwError("StringValue.getValue is not implemented by this kind");
}

void StringValue::setValue(const rt::String&) {
    rt::throwError("StringValue.setValue is not implemented by this kind");
}

void StringValue::addListener(const rt::Dynamic&) {}

void StringValue::removeListener(const rt::Dynamic&) {}

int32_t StringValue::maxLength() {
    return -1;
}

rt::Ref<common::mutable_::Mutable> StringValue::getLabel(const rt::String& section) {
    return optionLabel(id, section);
}

void StringValue::reflect(rt::ClassBuilder<StringValue>& c) {
    using V = StringValue;
    c.name("com.brellwick.quonda.ui.StringValue")
        .ctor<rt::String>()
        .field("id", &V::id)
        .method("getValue", &V::getValue)
        .method("setValue", &V::setValue)
        .method("getLabel", &V::getLabel)
        .method("addListener", &V::addListener)
        .method("removeListener", &V::removeListener)
        .method("maxLength", &V::maxLength);
}

}  // namespace quonda::ui
