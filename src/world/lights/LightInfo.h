#pragma once

#include "physics/Transform.h"
#include "world/info/BaseInfo.h"

namespace quonda::renderer {
class Basis;
}
namespace render {
class Light;
}

namespace world {

// The definition of a world light (kind "light"): its colour, switches, offset from the
// carrier and, for a spot, its orientation. It makes the point or spot lights that the
// lighting draws.
class LightInfo : public BaseInfo {
    RT_CLASS(LightInfo)
public:
    bool pointLight = true;
    rt::String tile;  // spot lights: the tile whose base picture the beam projects
    bool directLight = true;
    bool indirectLight = true;
    bool renderDust = true;
    double r = 0, g = 0, b = 0;
    double fade = 0;
    double spread = 0;
    double offsetX = 0, offsetY = 0, offsetZ = 0;
    rt::Ref<quonda::renderer::Basis> basis;  // null when the element gives no angle

    explicit LightInfo(const rt::Ref<quonda::eventscript::IXml>& xml);

    void init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) override;

    // A new light of this definition placed at the transform; in no area yet.
    rt::Ref<render::Light> create(const rt::Ref<physics::Transform>& transform);

    static rt::Ref<LightInfo> get(const rt::String& id);

private:
    rt::Ref<render::Light> makeSpot();
    void turnBasis();
};

}  // namespace world
