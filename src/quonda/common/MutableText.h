#pragma once

#include "quonda/common/mutable/Mutable.h"

namespace quonda::common {

class MutableMessage;

// The body of a shared observable message, as filtered when its file was read; null when
// the message has none.
class MutableText : public mutable_::Mutable {
    RT_CLASS(MutableText)
public:
    rt::Ref<MutableMessage> parent;

    explicit MutableText(rt::Ref<MutableMessage> parent);

    rt::Dynamic getValue() override;
};

}  // namespace quonda::common
