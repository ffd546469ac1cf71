#pragma once

#include "quonda/eventscript/XmlDual.h"

namespace quonda::eventscript {

// An XmlDual whose fallback's children come before the entry's (firstElement, elements,
// elementsNamed, elementPathsNamed): a definition that appends its children to the
// inherited ones. Attributes resolve as in XmlDual.
class XmlDualReverse : public XmlDual {
    RT_CLASS(XmlDualReverse)
public:
    XmlDualReverse(rt::Dynamic first, rt::Dynamic second);

protected:
    bool inheritedChildrenFirst() const override { return true; }
};

}  // namespace quonda::eventscript
