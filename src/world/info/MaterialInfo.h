#pragma once

#include "runtime/ArrayObj.h"
#include "runtime/StringMap.h"
#include "world/info/BaseInfo.h"

namespace world {

class Area;

// The definition of a block material (kind "material"): face textures, the flag word that
// collision, water, light and meshing read, the tool power mining needs, and whether its
// cells take ramp shapes. Cells hold material indices; getIndex hands out one index per
// (ramp, overlay) variant, making the engine material on first use.
class MaterialInfo : public BaseInfo {
    RT_CLASS(MaterialInfo)
public:
    static constexpr double DIG_POWER = 0.1;
    static constexpr int32_t FLAG_BLOCK_WATER = 0x400;
    static constexpr int32_t FLAG_BLOCK_LIGHT = 0x800;
    // A ramp material asked for a full cube takes this shape (bottom, left, inner).
    static constexpr int32_t DEFAULT_RAMP = 69;

    rt::Ref<rt::StringMap> index_map;
    int32_t mine_power = 9999;
    rt::Ref<rt::ArrayObj> textures_;
    int32_t flags = 0;
    bool ramp = false;

    explicit MaterialInfo(const rt::Ref<quonda::eventscript::IXml>& xml);

    void init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) override;
    // The face's texture index for faces 0 to 5, else -1.
    int32_t getTextureForFace(int32_t face) const;
    // The material index of this definition with that ramp and overlay, made on first use.
    int32_t getIndex(int32_t ramp, const rt::String& overlay);
    // Runs the dig events of this material and of the digging object's definition.
    void onDig(const rt::Dynamic& screen, const rt::Ref<Area>& area, const rt::Dynamic& object, int32_t x, int32_t y,
               int32_t z, bool drop = true);

    static rt::Ref<MaterialInfo> get(const rt::String& id);
    // The key of a variant in index_map: the overlay id, then "." and the ramp when not 0.
    static rt::String variantKey(int32_t ramp, const rt::String& overlay);
};

}  // namespace world
