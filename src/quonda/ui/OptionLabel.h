#pragma once

#include "runtime/Ref.h"
#include "runtime/String.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::ui {

// The label of an option list entry: without a section the id itself, unchanged;
// otherwise the text the id names as a title, else the id's text in the section (an
// observable text that follows language changes, never null).
rt::Ref<common::mutable_::Mutable> optionLabel(const rt::String& id, const rt::String& section);

}  // namespace quonda::ui
