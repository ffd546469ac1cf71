#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda {

// One saved level of an event run: the iterator that was running when a block was entered,
// and what to do when the block runs out and this level comes back.
class StackItem : public rt::RefObj {
    RT_CLASS(StackItem)
public:
    rt::Dynamic iterator;
    rt::Dynamic onPop;  // function of no arguments, or null

    StackItem(rt::Dynamic iterator, rt::Dynamic onPop);
};

}  // namespace quonda
