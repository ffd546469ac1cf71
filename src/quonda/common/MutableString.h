#pragma once

#include "quonda/common/mutable/Mutable.h"

namespace quonda::common {

// The shared observable text of one section and id: the current language's text, else the
// first language's, else "". Its text form is the reference "section>id", which titles
// read back.
class MutableString : public mutable_::Mutable {
    RT_CLASS(MutableString)
public:
    rt::String section;
    rt::String id;

    MutableString(const rt::String& section, const rt::String& id);

    rt::Dynamic getValue() override;
    rt::String toString() override;
};

}  // namespace quonda::common
