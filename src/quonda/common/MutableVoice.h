#pragma once

#include "quonda/common/mutable/Mutable.h"

namespace quonda::common {

class MutableMessage;

// The voice of a shared observable message, as the language file wrote it; null when the
// message has none.
class MutableVoice : public mutable_::Mutable {
    RT_CLASS(MutableVoice)
public:
    rt::Ref<MutableMessage> parent;

    explicit MutableVoice(rt::Ref<MutableMessage> parent);

    rt::Dynamic getValue() override;
};

}  // namespace quonda::common
