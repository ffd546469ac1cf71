#pragma once

#include "quonda/ui/OptionValue.h"

namespace quonda::ui {

// A numbered option over an observable index, options min .. max - 1; stepping past
// either end wraps to the other. values gives option i's text, colors (when set) its
// colour.
class MutableOptionValue : public OptionValue {
    RT_CLASS(MutableOptionValue)
public:
    rt::Ref<common::mutable_::Mutable> value;
    rt::Dynamic values;
    rt::Dynamic colors;
    int32_t min = 0;
    int32_t max = 0;
    rt::Dynamic data;

    MutableOptionValue(const rt::String& id, const rt::Ref<common::mutable_::Mutable>& value, const rt::Dynamic& values,
                       int32_t min, int32_t max, const rt::Dynamic& colors);

    int32_t getOption() override;
    void setOption(int32_t i) override;
    rt::Ref<common::mutable_::Mutable> optionToString(int32_t i) override;
    int32_t getColor(int32_t i) override;
    void addListener(const rt::Dynamic& listener) override;
    void removeListener(const rt::Dynamic& listener) override;
};

}  // namespace quonda::ui
