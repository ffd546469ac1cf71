/*
 * Wraps an observable text and an id so that an option list can show it as a button;
 * OptionRenderer::create passes both straight to a StringButton.
 */
#include "quonda/ui/MutableValue.h"

#include "quonda/common/mutable/Mutable.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

// data is no constructor argument; it keeps its default until somebody assigns it.
MutableValue::MutableValue(const rt::String& id_, const rt::Ref<common::mutable_::Mutable>& m) : id(id_), mutable_(m) {}

void MutableValue::reflect(rt::ClassBuilder<MutableValue>& c) {
    using V = MutableValue;
    c.name("com.brellwick.quonda.ui.MutableValue")
        .ctor<rt::String, rt::Ref<common::mutable_::Mutable>>()
        .field("id", &V::id)
        .field("mutable", &V::mutable_)
        .field("data", &V::data);
}

}  // namespace quonda::ui
