#pragma once

#include "quonda/XmlDual.h"

namespace quonda {

// An XmlDual whose fallback's children come before the entry's: a definition that
// appends its children to the inherited ones. Attributes resolve as in XmlDual.
class XmlDualReverse : public XmlDual {
    RT_CLASS(XmlDualReverse)
public:
    XmlDualReverse(rt::Dynamic first, rt::Dynamic second);

    rt::Ref<IXml> firstElement() override;
    rt::Dynamic elementsNamed(const rt::String& name) override;
    rt::Dynamic elementPathsNamed(const rt::String& name) override;
    rt::Dynamic elements() override;
};

}  // namespace quonda
