#pragma once

#include "quonda/eventscript/IXml.h"

namespace quonda::eventscript {

// A definition read together with the one it extends: the entry (`first`) answers first
// and receives writes, the fallback (`second`) answers what the entry lacks. An attribute
// the entry writes empty counts as removed. Children are not merged: the entry's come
// first, then the fallback's, each view with the folder of its own side. The fallback may
// itself be an XmlDual, so chains resolve level by level.
//
// Scripts may store anything in either side; a side that is null fails with the
// null-object error when it is used, one that is no view with the invalid-cast error.
class XmlDual : public IXml {
    RT_CLASS(XmlDual)
public:
    rt::Dynamic first;
    rt::Dynamic second;

    XmlDual(rt::Dynamic first, rt::Dynamic second);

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

protected:
    static IXml& side(const rt::Dynamic& v);
    // Whether the fallback's children come before the entry's.
    virtual bool inheritedChildrenFirst() const { return false; }

private:
    // The side whose children come first, and the other one.
    IXml& leading() const { return side(inheritedChildrenFirst() ? second : first); }
    IXml& trailing() const { return side(inheritedChildrenFirst() ? first : second); }
    // Every item of the leading side's iterator, then every item of the trailing side's;
    // the leading one is asked first.
    template <class Ask>
    rt::Dynamic chain(Ask ask) const;
};

}  // namespace quonda::eventscript
