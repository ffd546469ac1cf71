#pragma once

#include "quonda/common/mutable/Mutable.h"

namespace quonda::common {

class MutableMessage;

// The title of a shared observable message, as the language file wrote it; null when the
// message has none.
class MutableTitle : public mutable_::Mutable {
    RT_CLASS(MutableTitle)
public:
    rt::Ref<MutableMessage> parent;

    explicit MutableTitle(rt::Ref<MutableMessage> parent);

    rt::Dynamic getValue() override;
};

}  // namespace quonda::common
