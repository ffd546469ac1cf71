/*
 * Gives scripts a handle on an on/off setting, with all behaviour taken from SettingHandle<bool>.
 */
#include "quonda/ui/BoolValue.h"

#include "quonda/common/mutable/Mutable.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

BoolValue::BoolValue(const rt::String& id_) : SettingHandle(id_, "BoolValue") {}

void BoolValue::reflect(rt::ClassBuilder<BoolValue>& c) {
    using V = BoolValue;
    // No parent class is named here, so the inherited members are listed one by one for scripts to
    // reach.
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
