#pragma once

#include <cstdint>

#include "quonda/renderer/Color.h"
#include "quonda/renderer/Point.h"
#include "world/info/BaseInfo.h"

namespace render {
class AtmosphereOptions;
}

namespace world {

class GroundInfo;

// The definition of a kind of area: its size in chunks, sky, default ground, gravity, belt
// power and the look of its water. Most of the water look starts at fixed values that the
// element's scripts may change.
class AreaInfo : public BaseInfo {
    RT_CLASS(AreaInfo)
public:
    int32_t width = 1;
    int32_t height = 1;
    int32_t depth = 1;
    rt::Ref<render::AtmosphereOptions> atmosphere;
    double belt_power = 0.05;
    double gravity = -1;
    rt::Ref<quonda::renderer::Color> break_emit;
    rt::Ref<GroundInfo> groundInfo;
    rt::Ref<quonda::renderer::Color> waterColor;
    rt::Ref<quonda::renderer::Point> waveScale;
    rt::Ref<quonda::renderer::Point> waveSpeed;
    rt::String waves;
    rt::String bubbles;
    rt::String dust;
    bool has_oxygen = true;
    rt::Ref<quonda::renderer::Color> waterSurface;
    double shadow_z;
    double infinite_water_z;
    double bubble_size = 2.0;
    double bubble_strength = 0.25;

    explicit AreaInfo(const rt::Ref<quonda::eventscript::IXml>& xml);

    void init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) override;

    static rt::Ref<AreaInfo> get(const rt::String& id);
    // Warns about an area size in cells that the rest of the game handles badly.
    static void checkBounds(int32_t size);

    // The most filled chunks an area record holds.
    static constexpr int32_t MAX_SAVED_CHUNKS = 1023;
};

}  // namespace world
