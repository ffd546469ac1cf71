/*
 * Registers the operations of an XML view under the names by which they can be reached at run
 * time. The class is abstract, so it has no constructor here, and calls go through the virtual
 * methods to the implementing view.
 */
#include "quonda/eventscript/IXml.h"

#include "platform/Xml.h"
#include "runtime/ClassBuilder.h"

namespace quonda::eventscript {

void IXml::reflect(rt::ClassBuilder<IXml>& c) {
    c.name("com.brellwick.quonda.IXml")
        .noCtor()
        .method("exists", &IXml::exists)
        .method("get", &IXml::get)
        .method("set", &IXml::set)
        .method("getPathForAttr", &IXml::getPathForAttr)
        .method("getXmlForAttr", &IXml::getXmlForAttr)
        .method("firstElement", &IXml::firstElement)
        .method("elementsNamed", &IXml::elementsNamed)
        .method("elementPathsNamed", &IXml::elementPathsNamed)
        .method("elements", &IXml::elements)
        .method("nodeName", &IXml::nodeName)
        .method("attributes", &IXml::attributes);
}

}  // namespace quonda::eventscript
