#pragma once

#include <cstdint>

#include "world/info/BaseObjectInfo.h"

namespace world {

// The definition of an object or a structure: the physical definition plus health, lights,
// particles, billboards, movement and a health bar.
class ObjectInfo : public BaseObjectInfo {
    RT_CLASS(ObjectInfo)
public:
    int32_t health = 0;
    bool lightPowered = true;
    bool lightAlive = true;
    rt::Ref<rt::ArrayObj> lights;      // of LightInfo; null until the first
    rt::Ref<rt::ArrayObj> particles;   // of ParticleInfo; null until the first
    rt::Ref<rt::ArrayObj> billboards;  // of BillboardInfo; null until the first
    double speed = 0;
    double jump = 0;
    double jump_frames = 8;
    double fall_damage = 0;
    rt::Dynamic health_bar;  // an Icon or a BillboardInfo, or null
    double health_bar_z = 0;
    bool allow_climb = true;

    ObjectInfo(rt::String id, rt::String type, rt::Ref<quonda::eventscript::IXml> xml);

    void init(const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) override;
    rt::Dynamic create(const rt::Dynamic& state, bool init = true) override;

protected:
    // Calls the new object's init unless told not to.
    static rt::Dynamic finish(const rt::Ref<BaseObject>& object, bool init);
};

}  // namespace world
