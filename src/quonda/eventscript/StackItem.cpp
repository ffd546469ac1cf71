/*
 * Builds a saved level from its iterator and pop function and registers both by name; the repeat
 * fields are not registered, so they stay internal to native code.
 */
#include "quonda/eventscript/StackItem.h"

#include <utility>

#include "runtime/ClassBuilder.h"

namespace quonda::eventscript {

StackItem::StackItem(rt::Dynamic iterator_, rt::Dynamic onPop_)
    : iterator(std::move(iterator_)), onPop(std::move(onPop_)) {}

void StackItem::reflect(rt::ClassBuilder<StackItem>& c) {
    c.name("com.brellwick.quonda.StackItem")
        .ctor<rt::Dynamic, rt::Dynamic>()
        .field("iterator", &StackItem::iterator)
        .functionField("onPop", &StackItem::onPop);
}

}  // namespace quonda::eventscript
