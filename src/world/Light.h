#pragma once

#include <cstdint>

#include "physics/Transform.h"
#include "quonda/renderer/Color.h"
#include "runtime/Class.h"

namespace world {

class Area;
class LightInfo;

// A light placed in the world by its definition. Only what objects carrying lights need
// is here so far: the definition, the colour, the place it was last put at and joining or
// leaving an area's light list.
class Light : public rt::RefObj {
    RT_CLASS(Light)
public:
    rt::Ref<LightInfo> info;
    rt::Ref<quonda::renderer::Color> color;
    double x = 0, y = 0, z = 0;
    rt::Ref<physics::Transform> transform;  // the last placement (position and rotation)

    explicit Light(rt::Ref<LightInfo> info = nullptr);

    // Places the light at the transform's position and rotation (copied).
    virtual void setPosition(const rt::Ref<physics::Transform>& t);
    void addToArea(const rt::Ref<Area>& area);
    void removedFromArea(const rt::Ref<Area>& area);
};

}  // namespace world
