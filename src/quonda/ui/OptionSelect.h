#pragma once

#include "quonda/ui/BoolValue.h"

namespace quonda::ui {

class Choice;

// The tick of one option of a multiple choice: on while the choice holds the option as
// selected; setting it ticks or unticks the option there.
class OptionSelect : public BoolValue {
    RT_CLASS(OptionSelect)
public:
    rt::Ref<Choice> choice;

    OptionSelect(const rt::String& id, rt::Ref<Choice> choice);
    bool getValue() override;
    void setValue(bool v) override;
};

}  // namespace quonda::ui
