#pragma once

#include "quonda/eventscript/IXml.h"

namespace quonda::eventscript {

// A view of nothing: no attributes, no children, and writes go nowhere.
class EmptyXml : public IXml {
    RT_CLASS(EmptyXml)
public:
    EmptyXml() = default;

    bool exists(const rt::String& name) override;
    rt::String get(const rt::String& name) override;
    void set(const rt::String& name, const rt::String& value) override;
    rt::String getPathForAttr(const rt::String& name) override;
    rt::Ref<platform::Xml> getXmlForAttr(const rt::String& name) override;
    rt::Ref<IXml> firstElement() override;
    rt::Dynamic elementsNamed(const rt::String& name) override;
    rt::Dynamic elementPathsNamed(const rt::String& name) override;
    rt::Dynamic elements() override;
    // The empty string, not null.
    rt::String nodeName() override;
    rt::Dynamic attributes() override;
};

}  // namespace quonda::eventscript
