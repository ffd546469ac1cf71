/*
 * Base for settings with numbered options. It supplies the id, label, text size and a default
 * colour, while reading, writing and naming options raise an error until a subclass overrides
 * them. The row code can thus hold any such setting through this one type.
 */
#include "quonda/ui/OptionValue.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/text/TextFormat.h"
#include "quonda/ui/OptionLabel.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

using common::mutable_::Mutable;

OptionValue::OptionValue(const rt::String& id_) : id(id_) {}

// throwError does not return, which is why this and the next two methods have no return statement.
int32_t OptionValue::getOption() {
    rt::throwError("OptionValue.getOption is not implemented by this kind");
}

void OptionValue::setOption(int32_t) {
    rt::throwError("OptionValue.setOption is not implemented by this kind");
}

rt::Ref<Mutable> OptionValue::optionToString(int32_t) {
    rt::throwError("OptionValue.optionToString is not implemented by this kind");
}

// 0 is black, used for every option unless a subclass says otherwise.
int32_t OptionValue::getColor(int32_t) {
    return 0;
}

// A subclass whose option can change from elsewhere must override both listener methods, or those
// who registered are never told.
void OptionValue::addListener(const rt::Dynamic&) {}

void OptionValue::removeListener(const rt::Dynamic&) {}

rt::Ref<Mutable> OptionValue::getLabel(const rt::String& section) {
    return optionLabel(id, section);
}

// Read at each call and not kept in the object.
int32_t OptionValue::getSize() {
    return text::TextFormat::SIZE;
}

void OptionValue::reflect(rt::ClassBuilder<OptionValue>& c) {
    using V = OptionValue;
    c.name("com.brellwick.quonda.ui.OptionValue")
        .ctor<rt::String>()
        .field("id", &V::id)
        .method("getOption", &V::getOption)
        .method("setOption", &V::setOption)
        .method("optionToString", &V::optionToString)
        .method("getLabel", &V::getLabel)
        .method("getSize", &V::getSize)
        .method("getColor", &V::getColor)
        .method("addListener", &V::addListener)
        .method("removeListener", &V::removeListener);
}

}  // namespace quonda::ui
