#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {

// Two values of any kind.
class Pair : public rt::RefObj {
    RT_CLASS(Pair)
public:
    rt::Dynamic first;
    rt::Dynamic second;

    explicit Pair(rt::Dynamic first = {}, rt::Dynamic second = {});
};

}  // namespace quonda::common
