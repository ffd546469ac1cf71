/*
 * Specialises the shared setting handle for text: the constructor passes the id and a type name to
 * the base, and the length limit is a virtual that a subclass can override.
 */
#include "quonda/ui/StringValue.h"

#include "quonda/common/mutable/Mutable.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

StringValue::StringValue(const rt::String& id_) : SettingHandle(id_, "StringValue") {}

int32_t StringValue::maxLength() {
    return -1;
}

void StringValue::reflect(rt::ClassBuilder<StringValue>& c) {
    using V = StringValue;
    // No parent is declared to the builder, so the inherited members are registered here by hand.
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
