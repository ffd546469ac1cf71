/*
 * Answers the attribute and child queries of IXml from a single XML node. Operations on the node
 * go through node(), which does the null check, and child selections come back as arrays that
 * iterate turns into iterators. The path is never interpreted, only handed on to child views.
 */
#include "quonda/eventscript/XmlPath.h"

#include <utility>

#include "quonda/eventscript/ENode.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::eventscript {

rt::Dynamic XmlPath::iterate(const rt::Dynamic& array) {
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(array.as<rt::ArrayBase>()), false));
}

XmlPath::XmlPath(rt::Ref<platform::Xml> xml_, rt::String path_) : xml(std::move(xml_)), path(std::move(path_)) {}

platform::Xml& XmlPath::node() const {
    return *rt::checkNotNull(xml.get());
}

bool XmlPath::exists(const rt::String& name) {
    return node().exists(name);
}

rt::String XmlPath::get(const rt::String& name) {
    const rt::Dynamic v = node().get(name);
    // An attribute value that isn't a string reads as null, the same as a missing one.
    return v.isString() ? v.asString() : rt::String();
}

void XmlPath::set(const rt::String& name, const rt::String& value) {
    node().set(name, value);
}

rt::String XmlPath::getPathForAttr(const rt::String&) {
    return path;
}

// Returns the reference unchecked, so a view without a node answers null here instead of failing.
rt::Ref<platform::Xml> XmlPath::getXmlForAttr(const rt::String&) {
    return xml;
}

rt::Ref<IXml> XmlPath::firstElement() {
    rt::Ref<platform::Xml> e = node().firstElement();
    // No child element gives a null reference rather than a view around nothing.
    if (!e) return nullptr;
    return rt::make<XmlPath>(std::move(e), path);
}

// The iterator runs over the selected nodes themselves, without the path; elementPathsNamed wraps
// this same iterator in an ENode together with it.
rt::Dynamic XmlPath::elementsNamed(const rt::String& name) {
    return iterate(node().elementsNamed(name));
}

rt::Dynamic XmlPath::elementPathsNamed(const rt::String& name) {
    return rt::Dynamic(rt::make<ENode>(elementsNamed(name), path, rt::Dynamic()));
}

rt::Dynamic XmlPath::elements() {
    return rt::Dynamic(rt::make<ENode>(iterate(node().elements()), path, rt::Dynamic()));
}

rt::String XmlPath::nodeName() {
    return node().get_nodeName();
}

rt::Dynamic XmlPath::attributes() {
    return iterate(node().attributeNames());
}

void XmlPath::reflect(rt::ClassBuilder<XmlPath>& c) {
    c.name("com.brellwick.quonda.XmlPath")
        .parent<IXml>()
        .ctor<rt::Ref<platform::Xml>, rt::String>()
        .field("xml", &XmlPath::xml)
        .field("path", &XmlPath::path);
}

}  // namespace quonda::eventscript
