/*
 * Passes the area's requests about an object on to BaseObject and keeps no state of its own. Each
 * call that takes an object to act on checks it for null first, whereas the area and the other
 * object of a blocking test are handed over unchecked. The box query differs from plain forwarding
 * in that it builds a new box for the caller.
 */
#include "world/area/AreaObjects.h"

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "runtime/ScriptException.h"
#include "world/area/Area.h"
#include "world/objects/BaseObject.h"
#include "world/state/GameState.h"

namespace world {

void AreaObjects::addToArea(BaseObject* o, Area* area) {
    rt::checkNotNull(o)->addToArea(rt::Ref<Area>(area));
}

void AreaObjects::removeFromArea(BaseObject* o, Area* area, bool moving) {
    rt::checkNotNull(o)->removeFromArea(rt::Ref<Area>(area), moving);
}

rt::Ref<quonda::common::Bounds3D_Float> AreaObjects::getAABB(BaseObject* o) {
    // The object answers in a shared scratch box; the area keeps its own copy.
    const quonda::common::Bounds3D_Float* box = rt::checkNotNull(rt::checkNotNull(o)->getAABB());
    // The last three arguments are sizes: a box from 2 to 5 is passed as 2 and 3.
    return rt::make<quonda::common::Bounds3D_Float>(box->min_x, box->min_y, box->min_z, box->max_x - box->min_x,
                                                    box->max_y - box->min_y, box->max_z - box->min_z);
}

void AreaObjects::setPosition(BaseObject* o, double x, double y, double z) {
    rt::checkNotNull(o)->setPosition(x, y, z);
}

void AreaObjects::setRotation(BaseObject* o, double x, double y, double z) {
    rt::checkNotNull(o)->setRotation(x, y, z);
}

bool AreaObjects::shouldBlock(BaseObject* o, BaseObject* other) {
    return rt::checkNotNull(o)->shouldBlock(rt::Ref<BaseObject>(other));
}

bool AreaObjects::canSave(BaseObject* o) {
    return rt::checkNotNull(o)->canSave();
}

void AreaObjects::save(BaseObject* o, quonda::common::BytesOutput* out) {
    BaseObject::save(rt::Ref<BaseObject>(rt::checkNotNull(o)), out);
}

bool AreaObjects::load(const rt::Ref<GameState>& state, quonda::common::BytesInput* in, int32_t version,
                       const rt::Dynamic& add) {
    // The object does not exist yet at this point, so there is none to check; it reaches the
    // caller through add.
    return BaseObject::load(state, in, version, add);
}

}  // namespace world
