#pragma once

#include "quonda/common/mutable/Mutable.h"

namespace quonda::common {

// The shared observable template element of one section and id in the current language
// (no fallback); null while it has none, so it is looked up again on every read.
class MutableXml : public mutable_::Mutable {
    RT_CLASS(MutableXml)
public:
    rt::String section;
    rt::String id;

    MutableXml(const rt::String& section, const rt::String& id);

    rt::Dynamic getValue() override;
};

}  // namespace quonda::common
