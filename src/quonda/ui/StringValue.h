#pragma once

#include <cstdint>

#include "quonda/ui/SettingHandle.h"

namespace quonda::ui {

// A handle on one setting of an option list: a text with an optional length limit. What
// every handle has is in SettingHandle.
class StringValue : public SettingHandle<rt::String, const rt::String&> {
    RT_CLASS(StringValue)
public:
    explicit StringValue(const rt::String& id);

    // The longest text a row accepts; -1 for no limit.
    virtual int32_t maxLength();
};

}  // namespace quonda::ui
