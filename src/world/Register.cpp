#include "world/Register.h"

#include "runtime/ClassBuilder.h"
#include "world/AABBCallback.h"
#include "world/Area.h"
#include "world/BaseObject.h"
#include "world/Generate.h"
#include "world/GroundEvent.h"
#include "world/ItemCallback.h"
#include "world/ItemParticle.h"
#include "world/ObjectContactCallback.h"
#include "world/RaytraceCallback.h"
#include "world/Timer.h"
#include "world/WorldDetector.h"
#include "world/WorldGeometry.h"

namespace world {

void registerClasses() {
    rt::registerClass<GroundEvent>();
    rt::registerClass<Timer>();
    rt::registerClass<Generate>();
    rt::registerClass<BaseObject>();
    rt::registerClass<ItemParticle>();
    rt::registerClass<WorldGeometry>();
    rt::registerClass<WorldDetector>();
    rt::registerClass<AABBCallback>();
    rt::registerClass<ItemCallback>();
    rt::registerClass<RaytraceCallback>();
    rt::registerClass<ObjectContactCallback>();
    rt::registerClass<Area>();
}

}  // namespace world
