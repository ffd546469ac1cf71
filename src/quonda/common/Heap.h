#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace rt {
class Function;
}

namespace quonda::common {

// Priority queue as an implicit binary heap in one array, ordered by the owner's
// comparison: lessThan(a, b) true means a leaves before b.
class Heap : public rt::RefObj {
    RT_CLASS(Heap)
public:
    rt::Ref<rt::ArrayObj> array;
    rt::Dynamic lessThan;

    explicit Heap(rt::Dynamic lessThan = {});

    rt::Dynamic head();
    void insert(rt::Dynamic x);
    rt::Dynamic remove();
    bool isEmpty();
    int32_t size();
    rt::Dynamic getUnordered(int32_t i);
    rt::Dynamic iterator();

private:
    // The comparison is looked up once per operation, on its first use, and kept alive
    // for the rest of it.
    bool less(rt::Ref<rt::Function>& fn, const rt::Dynamic& a, const rt::Dynamic& b);
};

}  // namespace quonda::common
