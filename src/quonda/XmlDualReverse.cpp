/*
 * Answers child queries over a pair of XML nodes with second's children ahead of first's. The
 * constructor keeps the pair in XmlDual's order; only the queries below swap it.
 */
#include "quonda/XmlDualReverse.h"

#include <utility>

#include "platform/Xml.h"
#include "runtime/ClassBuilder.h"

namespace quonda {

XmlDualReverse::XmlDualReverse(rt::Dynamic first_, rt::Dynamic second_)
    : XmlDual(std::move(first_), std::move(second_)) {}

rt::Ref<IXml> XmlDualReverse::firstElement() {
    if (rt::Ref<IXml> e = side(second).firstElement()) return e;
    return side(first).firstElement();
}

rt::Dynamic XmlDualReverse::elementsNamed(const rt::String& name) {
    // Held in a local so that second is queried before first: C++ does not fix the order in which
    // a call's arguments are evaluated.
    rt::Dynamic b = side(second).elementsNamed(name);
    return chain(std::move(b), side(first).elementsNamed(name));
}

rt::Dynamic XmlDualReverse::elementPathsNamed(const rt::String& name) {
    rt::Dynamic b = side(second).elementPathsNamed(name);
    return chain(std::move(b), side(first).elementPathsNamed(name));
}

rt::Dynamic XmlDualReverse::elements() {
    rt::Dynamic b = side(second).elements();
    return chain(std::move(b), side(first).elements());
}

void XmlDualReverse::reflect(rt::ClassBuilder<XmlDualReverse>& c) {
    c.name("com.brellwick.quonda.XmlDualReverse").parent<XmlDual>().ctor<rt::Dynamic, rt::Dynamic>();
}

}  // namespace quonda
