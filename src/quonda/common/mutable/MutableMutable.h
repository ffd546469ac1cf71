#pragma once

#include "quonda/common/mutable/DerivedMutable.h"
#include "runtime/Ref.h"

namespace quonda::common::mutable_ {

// Forwards whichever value it points at now (the name of the selected slot); pointing it
// elsewhere moves the registration along while it is observed.
class MutableMutable : public DerivedMutable {
    RT_CLASS(MutableMutable)
public:
    rt::Ref<Mutable> mutable_;

    explicit MutableMutable(rt::Ref<Mutable> m);

    rt::Dynamic getValue() override;
    void setMutable(rt::Ref<Mutable> m);

protected:
    void sources(std::vector<Mutable*>& out) override;
};

}  // namespace quonda::common::mutable_
