/*
 * Passes both sides on to XmlDual and registers the class for scripts; the changed child order
 * comes from the inheritedChildrenFirst override alone.
 */
#include "quonda/eventscript/XmlDualReverse.h"

#include <utility>

#include "runtime/ClassBuilder.h"

namespace quonda::eventscript {

XmlDualReverse::XmlDualReverse(rt::Dynamic first_, rt::Dynamic second_)
    : XmlDual(std::move(first_), std::move(second_)) {}

void XmlDualReverse::reflect(rt::ClassBuilder<XmlDualReverse>& c) {
    c.name("com.brellwick.quonda.XmlDualReverse").parent<XmlDual>().ctor<rt::Dynamic, rt::Dynamic>();
}

}  // namespace quonda::eventscript
