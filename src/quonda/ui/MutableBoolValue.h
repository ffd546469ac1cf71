#pragma once

#include "quonda/ui/BoolValue.h"

namespace quonda::ui {

// An on/off option over an observable value: on while the value reads as a non-zero
// integer. Listeners are registered on the observable itself, so every writer of it
// reaches the rows that show it.
class MutableBoolValue : public BoolValue {
    RT_CLASS(MutableBoolValue)
public:
    rt::Ref<common::mutable_::Mutable> value;
    rt::Dynamic data;

    MutableBoolValue(const rt::String& id, const rt::Ref<common::mutable_::Mutable>& value);

    bool getValue() override;
    void setValue(bool v) override;
    void addListener(const rt::Dynamic& listener) override;
    void removeListener(const rt::Dynamic& listener) override;
};

}  // namespace quonda::ui
