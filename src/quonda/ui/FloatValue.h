#pragma once

#include <string>

#include "quonda/ui/SettingHandle.h"

namespace quonda::ui {

// A handle on one setting of an option list: a number exchanged with its row as a fraction from 0 to 1. What every
// handle has is in SettingHandle.
class FloatValue : public SettingHandle<double> {
    RT_CLASS(FloatValue)
public:
    explicit FloatValue(const rt::String& id);

    // The value as the row shows it beside its slider: the slider's share in per cent.
    virtual std::string valueText();
};

}  // namespace quonda::ui
