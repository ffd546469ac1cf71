#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/NativeIterator.h"

namespace quonda::common {

class Dequeue;

// Walks a Dequeue front to back through its get, so each step sees the current contents.
class DequeueIterator : public rt::RefObj, public rt::NativeIterator {
    RT_CLASS(DequeueIterator)
public:
    rt::Ref<Dequeue> queue;
    int32_t i = 0;

    explicit DequeueIterator(rt::Ref<Dequeue> queue = {});

    bool hasNext() override;
    rt::Dynamic next();
    rt::Dynamic nextValue() override { return next(); }
};

}  // namespace quonda::common
