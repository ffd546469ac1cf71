#include "world/area/ProjectileEvent.h"

#include "quonda/adv/AdvApp.h"
#include "quonda/voxels/animation/AnimationData.h"
#include "runtime/AnonObj.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/StringMap.h"
#include "world/area/Area.h"
#include "world/area/RaytraceCallback.h"

namespace world {

void ProjectileEvent::queue(const rt::String& event, const rt::Ref<quonda::eventscript::IXml>& xml,
                            const rt::Dynamic& projectile, const rt::Dynamic& list, bool withHit) {
    // By name: a script may call the hook with any list object that has vars and area.
    rt::Ref<rt::StringMap> vars(rt::readMember(list, "vars", false).as<rt::StringMap>());
    rt::Dynamic data;
    if (withHit) {
        // Copied now: the area's ray record is overwritten by the next cast.
        auto* area = rt::readMember(list, "area", false).as<Area>();
        if (area && area->raytraceCallback) data = rt::Dynamic(area->raytraceCallback->makeData());
        if (data.isNull()) data = rt::Dynamic(rt::make<rt::AnonObj>());
    }
    // The object and the projectile may be gone from the area when the queue runs.
    quonda::voxels::animation::AnimationData::queue({rt::makeFunction([=](rt::Args) {
        if (withHit)
            quonda::adv::AdvApp::runEvent(rt::Dynamic(), event, xml, projectile, rt::Dynamic(), vars,
                                          rt::String("data"), data);
        else
            quonda::adv::AdvApp::runEvent(rt::Dynamic(), event, xml, projectile, rt::Dynamic(), vars);
        return rt::Dynamic();
    })});
}

}  // namespace world
