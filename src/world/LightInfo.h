#pragma once

#include "physics/Transform.h"
#include "world/BaseInfo.h"

namespace world {

class Light;

// The definition of a world light (kind "light"). It makes the lights placed from it.
class LightInfo : public BaseInfo {
    RT_CLASS(LightInfo)
public:
    explicit LightInfo(const rt::Ref<quonda::IXml>& xml);

    // A new light of this definition placed at the transform; in no area yet.
    rt::Ref<Light> create(const rt::Ref<physics::Transform>& transform);
};

}  // namespace world
