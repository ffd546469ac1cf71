#pragma once

#include "quonda/common/mutable/DerivedMutable.h"
#include "runtime/ArrayObj.h"
#include "runtime/Ref.h"

namespace quonda::common::mutable_ {

// The texts of several values joined by a separator ("1, 2, 3").
class ListMutable : public DerivedMutable {
    RT_CLASS(ListMutable)
public:
    rt::Ref<rt::ArrayObj> list;
    rt::String delim;

    // A null separator joins with nothing between the texts.
    ListMutable(rt::Ref<rt::ArrayObj> list, rt::String delim = rt::String());

    rt::Dynamic getValue() override;

protected:
    void sources(std::vector<Mutable*>& out) override;
};

}  // namespace quonda::common::mutable_
