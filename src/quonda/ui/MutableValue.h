#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::ui {

// An entry of an option list that is only a button: its text is the observable, its id
// goes to the list's item handler.
class MutableValue : public rt::RefObj {
    RT_CLASS(MutableValue)
public:
    rt::String id;
    rt::Ref<common::mutable_::Mutable> mutable_;
    rt::Dynamic data;

    MutableValue(const rt::String& id, const rt::Ref<common::mutable_::Mutable>& mutable_);
};

}  // namespace quonda::ui
