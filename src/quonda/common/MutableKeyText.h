#pragma once

#include "quonda/common/mutable/Mutable.h"

namespace quonda::common {

class MutableKey;

// The caption of a shared observable key.
class MutableKeyText : public mutable_::Mutable {
    RT_CLASS(MutableKeyText)
public:
    rt::Ref<MutableKey> parent;

    explicit MutableKeyText(rt::Ref<MutableKey> parent);

    rt::Dynamic getValue() override;
};

}  // namespace quonda::common
