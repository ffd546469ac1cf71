#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::eventscript {

// One saved level of an event run: the iterator that was running when a block was entered,
// and what to do when the block runs out and this level comes back.
class StackItem : public rt::RefObj {
    RT_CLASS(StackItem)
public:
    rt::Dynamic iterator;
    rt::Dynamic onPop;  // function of no arguments, or null

    // Passes of a repeat still to come, each a level of its own over `passChildren` (a
    // snapshot of the children) with `passPath`. One item stands for them all, so that a
    // large count costs no memory up front; taking the level back yields one pass at a time.
    int32_t passesLeft = 0;
    rt::Dynamic passChildren;
    rt::String passPath;

    StackItem(rt::Dynamic iterator, rt::Dynamic onPop);
};

}  // namespace quonda::eventscript
