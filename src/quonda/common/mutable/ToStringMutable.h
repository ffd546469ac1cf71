#pragma once

#include "quonda/common/mutable/DerivedMutable.h"
#include "runtime/Ref.h"

namespace quonda::common::mutable_ {

// A value turned into display text by a formatting function (a time as "1:05").
class ToStringMutable : public DerivedMutable {
    RT_CLASS(ToStringMutable)
public:
    rt::Ref<Mutable> first;
    rt::Dynamic transform;

    ToStringMutable(rt::Ref<Mutable> first, rt::Dynamic transform);

    rt::Dynamic getValue() override;

protected:
    void sources(std::vector<Mutable*>& out) override;
};

}  // namespace quonda::common::mutable_
