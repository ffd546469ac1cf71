#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace platform {
class Xml;
}

namespace quonda::eventscript {

// How every reader of XML data reads an element: its attributes, the folder of the file
// that supplies each attribute (to resolve relative resource names against), the element
// that supplies it (to read and cache scripts by), and its children as further views. A
// view may answer from more than one element, which is how one definition extends another.
//
// Strings answer null when absent; the empty string is a value of its own. Iterators
// follow hasNext/next and iterate a snapshot taken when they are made.
class IXml : public rt::RefObj {
    RT_CLASS(IXml)
public:
    virtual bool exists(const rt::String& name) = 0;
    virtual rt::String get(const rt::String& name) = 0;
    virtual void set(const rt::String& name, const rt::String& value) = 0;
    virtual rt::String getPathForAttr(const rt::String& name) = 0;
    virtual rt::Ref<platform::Xml> getXmlForAttr(const rt::String& name) = 0;
    virtual rt::Ref<IXml> firstElement() = 0;
    // Bare element nodes, without a folder.
    virtual rt::Dynamic elementsNamed(const rt::String& name) = 0;
    // XmlPath views.
    virtual rt::Dynamic elementPathsNamed(const rt::String& name) = 0;
    virtual rt::Dynamic elements() = 0;
    virtual rt::String nodeName() = 0;
    virtual rt::Dynamic attributes() = 0;
};

}  // namespace quonda::eventscript
