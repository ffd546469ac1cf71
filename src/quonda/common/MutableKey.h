#pragma once

#include "quonda/common/mutable/Mutable.h"

namespace quonda::common {

class MutableKeyText;

// The shared observable key of one key name in the current language's keyboard layout:
// the layout's key, or a placeholder showing "?" and the name. Its caption is an
// observable value of its own, refreshed right after the key.
class MutableKey : public mutable_::Mutable {
    RT_CLASS(MutableKey)
public:
    rt::String name;
    rt::Ref<MutableKeyText> text;

    explicit MutableKey(const rt::String& name);
    ~MutableKey() override;

    rt::Dynamic getValue() override;
    void update() override;
    rt::Ref<MutableKeyText> getText();
};

}  // namespace quonda::common
