#pragma once

#include "quonda/common/mutable/ListMutable.h"

namespace quonda::common::mutable_ {

// Two values joined by a separator: a list of two.
class Concat2 : public ListMutable {
    RT_CLASS(Concat2)
public:
    Concat2(rt::Ref<Mutable> first, rt::Ref<Mutable> second, rt::String delim = rt::String());
};

}  // namespace quonda::common::mutable_
