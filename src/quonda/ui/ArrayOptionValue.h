#pragma once

#include "quonda/ui/MutableOptionValue.h"

namespace quonda::ui {

// A numbered option whose texts (and, when there is one colour per option, colours) come
// from lists. The lists are held by reference: later changes of their entries show, while
// the number of options stays the one counted at construction.
class ArrayOptionValue : public MutableOptionValue {
    RT_CLASS(ArrayOptionValue)
public:
    // A null option list is "Null Object Reference".
    ArrayOptionValue(const rt::String& id, const rt::Ref<common::mutable_::Mutable>& value, const rt::Dynamic& options,
                     const rt::Dynamic& colors = rt::Dynamic());

    // Entry i as a text: what it names as a title, else the entry itself (null outside the
    // list).
    static rt::Ref<common::mutable_::Mutable> getValue(const rt::Dynamic& options, int32_t i);
    // Entry i, or 0 outside the list.
    static int32_t getCol(const rt::Dynamic& colors, int32_t i);
};

}  // namespace quonda::ui
