#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {

class DequeueIterator;

// Double-ended queue in a ring buffer whose capacity is a power of two, so that every
// index wraps with a mask. The ring doubles the moment an insertion fills it.
class Dequeue : public rt::RefObj {
    RT_CLASS(Dequeue)
public:
    rt::Ref<rt::ArrayObj> array;
    int32_t head = 0;
    int32_t tail = 0;

    Dequeue();

    void addFirst(const rt::Dynamic& e);
    void addLast(const rt::Dynamic& e);
    void clear();
    bool isEmpty() const;
    int32_t size() const;
    rt::Dynamic getFirst();
    rt::Dynamic getLast();
    void set(int32_t i, const rt::Dynamic& e);
    rt::Dynamic get(int32_t i);
    int32_t indexOf(const rt::Dynamic& e);
    rt::Dynamic removeFirst();
    void remove(const rt::Dynamic& e);
    rt::Dynamic removeLast();
    void doubleCapacity();
    rt::Ref<rt::ArrayObj> createArray(int32_t n) const;
    rt::Ref<DequeueIterator> iterator();

private:
    int32_t mask() const;
    rt::Dynamic& slot(int32_t index);
    bool matches(int32_t position, const rt::Dynamic& e);
};

}  // namespace quonda::common
