#pragma once

#include "quonda/ui/StringValue.h"

namespace quonda::ui {

// A text option over an observable value, with an optional length limit (-1: none).
class MutableStringValue : public StringValue {
    RT_CLASS(MutableStringValue)
public:
    rt::Ref<common::mutable_::Mutable> value;
    rt::Dynamic data;
    int32_t max_len = -1;

    MutableStringValue(const rt::String& id, const rt::Ref<common::mutable_::Mutable>& value, int32_t max_len = -1);

    // The held value as text; null for null.
    rt::String getValue() override;
    void setValue(const rt::String& v) override;
    void addListener(const rt::Dynamic& listener) override;
    void removeListener(const rt::Dynamic& listener) override;
    int32_t maxLength() override;
};

}  // namespace quonda::ui
