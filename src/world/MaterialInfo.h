#pragma once

#include "world/BaseInfo.h"

namespace world {

// The definition of a block material (kind "material"). Only its registration is built so
// far.
class MaterialInfo : public BaseInfo {
    RT_CLASS(MaterialInfo)
public:
    explicit MaterialInfo(const rt::Ref<quonda::IXml>& xml);
};

}  // namespace world
