#pragma once

#include "quonda/common/mutable/DerivedMutable.h"
#include "runtime/Ref.h"

namespace quonda::common::mutable_ {

// A value followed by a fixed text ("42" and "%" read "42%").
class Concat : public DerivedMutable {
    RT_CLASS(Concat)
public:
    rt::Ref<Mutable> first;
    rt::String second;

    Concat(rt::Ref<Mutable> first, rt::String second);

    rt::Dynamic getValue() override;

protected:
    void sources(std::vector<Mutable*>& out) override;
};

}  // namespace quonda::common::mutable_
