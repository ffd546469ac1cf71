#pragma once

#include "platform/Xml.h"
#include "quonda/eventscript/IXml.h"

namespace quonda::eventscript {

// One element and the folder of the file it was read from ("data/ui/" for
// "data/ui/ui.xml"); views of its children carry the same folder. Every attribute comes
// from the element itself, so getPathForAttr and getXmlForAttr answer the view's own
// folder and node for any name. A view without a node fails every other operation with
// the null-object error.
class XmlPath : public IXml {
    RT_CLASS(XmlPath)
public:
    rt::Ref<platform::Xml> xml;
    rt::String path;

    XmlPath(rt::Ref<platform::Xml> xml, rt::String path);

    bool exists(const rt::String& name) override;
    rt::String get(const rt::String& name) override;
    void set(const rt::String& name, const rt::String& value) override;
    rt::String getPathForAttr(const rt::String& name) override;
    rt::Ref<platform::Xml> getXmlForAttr(const rt::String& name) override;
    rt::Ref<IXml> firstElement() override;
    rt::Dynamic elementsNamed(const rt::String& name) override;
    rt::Dynamic elementPathsNamed(const rt::String& name) override;
    rt::Dynamic elements() override;
    rt::String nodeName() override;
    rt::Dynamic attributes() override;

    // An iterator over a snapshot array (the node's child selections return arrays).
    static rt::Dynamic iterate(const rt::Dynamic& array);

private:
    platform::Xml& node() const;
};

}  // namespace quonda::eventscript
