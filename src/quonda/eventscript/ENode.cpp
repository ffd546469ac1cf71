#include "quonda/eventscript/ENode.h"

#include <utility>

#include "platform/Xml.h"
#include "quonda/common/ByName.h"
#include "quonda/eventscript/XmlPath.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace quonda {

ENode::ENode(rt::Dynamic iterator_, rt::String path_, rt::Dynamic onStart_)
    : iterator(std::move(iterator_)), path(std::move(path_)), onStart(std::move(onStart_)) {}

bool ENode::hasNext() {
    return common::iteratorHasNext(iterator);
}

rt::Ref<XmlPath> ENode::next() {
    if (!onStart.isNull()) {
        // Taken out first, so that a callback which iterates again does not run twice.
        rt::Dynamic f = std::exchange(onStart, rt::Dynamic());
        rt::call(f, rt::Args());
    }
    // By name: the iteration protocol: an iterator may be a script's own object with hasNext and next.
    const rt::Dynamic item = common::callByName(iterator, "next", {});
    return rt::make<XmlPath>(item.asRef<platform::Xml>(), path);
}

void ENode::reflect(rt::ClassBuilder<ENode>& c) {
    c.name("com.brellwick.quonda.ENode")
        .ctor<rt::Dynamic, rt::String, rt::Dynamic>()
        .field("iterator", &ENode::iterator)
        .field("path", &ENode::path)
        .functionField("onStart", &ENode::onStart)
        .method("hasNext", &ENode::hasNext)
        .method("next", &ENode::next);
}

}  // namespace quonda
