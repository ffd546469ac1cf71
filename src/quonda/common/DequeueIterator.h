#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {

class Dequeue;

// Walks a Dequeue front to back through its get, so each step sees the current contents.
class DequeueIterator : public rt::RefObj {
    RT_CLASS(DequeueIterator)
public:
    rt::Ref<Dequeue> queue;
    int32_t i = 0;

    explicit DequeueIterator(rt::Ref<Dequeue> queue = {});

    bool hasNext();
    rt::Dynamic next();
};

}  // namespace quonda::common
