#pragma once

#include "quonda/common/mutable/Mutable.h"

namespace quonda::common::mutable_ {

// A constant observable value: made with its value, and invalidation leaves it in place.
// set still replaces it, for the rare owner that changes a constant.
class Static : public Mutable {
    RT_CLASS(Static)
public:
    explicit Static(rt::Dynamic value = rt::Dynamic());

    void update() override;
};

}  // namespace quonda::common::mutable_
