#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {

// One key and value pair of a HashMap, made fresh for every step of its iterator.
class Entry : public rt::RefObj {
    RT_CLASS(Entry)
public:
    rt::Dynamic key;
    rt::Dynamic value;

    explicit Entry(rt::Dynamic key = {}, rt::Dynamic value = {});
};

}  // namespace quonda::common
