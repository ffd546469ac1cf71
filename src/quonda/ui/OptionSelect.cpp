/*
 * Presents one option of a Choice as an on/off value, so that it can be shown as a check box. It
 * keeps no state of its own: reads and writes go to the choice under the inherited id.
 */
#include "quonda/ui/OptionSelect.h"

#include "quonda/ui/Choice.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

// A null choice is accepted here and only caught when the value is first read or set.
OptionSelect::OptionSelect(const rt::String& id_, rt::Ref<Choice> choice_)
    : BoolValue(id_), choice(std::move(choice_)) {}

bool OptionSelect::getValue() {
    return rt::checkNotNull(choice.get())->isSelected(id);
}

void OptionSelect::setValue(bool v) {
    rt::checkNotNull(choice.get())->setSelected(id, v);
}

void OptionSelect::reflect(rt::ClassBuilder<OptionSelect>& c) {
    c.name("com.brellwick.quonda.ui._Choice.OptionSelect")
        .parent<BoolValue>()
        .ctor<rt::String, rt::Ref<Choice>>()
        .field("choice", &OptionSelect::choice)
        .method("getValue", &OptionSelect::getValue)
        .method("setValue", &OptionSelect::setValue);
}

}  // namespace quonda::ui
