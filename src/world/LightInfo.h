#pragma once

#include "world/BaseInfo.h"

namespace world {

// The definition of a world light (kind "light"). Only its registration is built so far.
class LightInfo : public BaseInfo {
    RT_CLASS(LightInfo)
public:
    explicit LightInfo(const rt::Ref<quonda::IXml>& xml);
};

}  // namespace world
