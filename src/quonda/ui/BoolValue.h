#pragma once

#include "quonda/ui/SettingHandle.h"

namespace quonda::ui {

// A handle on one setting of an option list: a setting that is on or off. What every handle has is in
// SettingHandle.
class BoolValue : public SettingHandle<bool> {
    RT_CLASS(BoolValue)
public:
    explicit BoolValue(const rt::String& id);
};

}  // namespace quonda::ui
