#include "quonda/eventscript/ENode.h"

#include <utility>

#include "platform/Xml.h"
#include "quonda/eventscript/XmlPath.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/IteratorWalk.h"

namespace quonda::eventscript {

ENode::ENode(rt::Dynamic iterator_, rt::String path_, rt::Dynamic onStart_)
    : iterator(std::move(iterator_)), path(std::move(path_)), onStart(std::move(onStart_)) {}

// The iterator is a field and a constructor argument: a script may hand in its own.
bool ENode::hasNext() {
    return rt::IteratorWalk(iterator).hasNext();
}

rt::Ref<XmlPath> ENode::next() {
    if (!onStart.isNull()) {
        // Taken out first, so that a callback which iterates again does not run twice.
        rt::Dynamic f = std::exchange(onStart, rt::Dynamic());
        rt::call(f, rt::Args());
    }
    const rt::Dynamic item = rt::IteratorWalk(iterator).next();
    return rt::make<XmlPath>(item.asRef<platform::Xml>(), path);
}

rt::Dynamic ENode::nextValue() {
    return rt::Dynamic(next());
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

}  // namespace quonda::eventscript
