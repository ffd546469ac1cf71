#pragma once

#include "quonda/IXml.h"
#include "runtime/Class.h"

namespace world {

// An item. So far only the layout of the information panel that items without one of
// their own use.
class Item : public rt::RefObj {
    RT_CLASS(Item)
public:
    static rt::Ref<quonda::IXml>& defaultItemInfo;  // null at start and after a reload
};

}  // namespace world
