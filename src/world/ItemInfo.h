#pragma once

#include "world/BaseInfo.h"

namespace world {

// The definition of an item kind (kind "item"). Only its registration is built so far; the
// item subsystem reads its fields.
class ItemInfo : public BaseInfo {
    RT_CLASS(ItemInfo)
public:
    explicit ItemInfo(const rt::Ref<quonda::IXml>& xml);
};

}  // namespace world
