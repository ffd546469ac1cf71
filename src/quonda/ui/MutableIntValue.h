#pragma once

#include "quonda/ui/IntValue.h"

namespace quonda::ui {

// An integer option over an observable value. A check function, when set, sees the value
// object and the wanted integer and returns the integer to store; nothing else bounds
// what is stored (the row keeps to min and max).
class MutableIntValue : public IntValue {
    RT_CLASS(MutableIntValue)
public:
    rt::Ref<common::mutable_::Mutable> value;
    rt::Dynamic checkValue;
    rt::Dynamic data;

    MutableIntValue(const rt::String& id, const rt::Ref<common::mutable_::Mutable>& value, int32_t min, int32_t max,
                    int32_t total = 0, const rt::Dynamic& checkValue = rt::Dynamic());

    int32_t getValue() override;
    void setValue(int32_t v) override;
    void addListener(const rt::Dynamic& listener) override;
    void removeListener(const rt::Dynamic& listener) override;
};

}  // namespace quonda::ui
