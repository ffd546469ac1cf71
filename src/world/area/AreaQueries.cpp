// The area's queries by point and tile, the rays from a camera and from an object's eye, and
// the distance of a sound to the nearest camera showing the area.

#include <cmath>
#include <limits>

#include "physics/Mat3.h"
#include "physics/Transform.h"
#include "physics/Vec3.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Dequeue.h"
#include "quonda/common/Node3D.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Point.h"
#include "render/AreaRenderer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/AABBCallback.h"
#include "world/area/Area.h"
#include "world/area/AreaWalk.h"
#include "world/objects/BaseObject.h"
#include "world/area/ItemCallback.h"
#include "world/items/ItemParticle.h"
#include "world/area/QueryFilter.h"
#include "world/base/WorldHost.h"

namespace world {

namespace {

// What a screen's observable area holds now. A game screen's "__area" is the renderer of
// the area it shows, which names the area; a screen a script makes may hold the area itself,
// or a mutable value of it.
rt::Dynamic currentArea(const rt::Dynamic& screen) {
    if (!rt::hasReadableMember(screen, "__area")) return rt::Dynamic();
    // By name: a screen may be a script's own, which holds the area as it likes.
    const rt::Dynamic holder = rt::readMember(screen, "__area", true);
    if (auto* r = holder.as<render::AreaRenderer>()) return r->area;
    if (auto* m = holder.as<quonda::common::mutable_::Mutable>()) return m->value.isNull() ? m->getValue() : m->value;
    return holder;
}

}  // namespace

rt::Ref<BaseObject> Area::getAtPos(double x, double y, double z, const rt::Dynamic& filter, double radius,
                                   const rt::Dynamic& shapeFilter) {
    quonda::common::Bounds3D_Float& b = *walk::scratchBox(x, y, z, x, y, z);
    // The filter runs first, then the distance, in the order the kit reports the objects.
    rt::Ref<rt::ArrayObj> found = getObjects(rt::Dynamic(), &b, radius, shapeFilter);
    const double r2 = radius * radius;
    for (const rt::Dynamic& v : std::vector<rt::Dynamic>(found->items)) {
        auto* o = v.as<BaseObject>();
        if (!o || !o->body) continue;
        if (!filter.isNull() && !QueryFilter::accepts(filter, v)) continue;
        const rt::Ref<physics::Vec3> p = o->body->getPosition();
        const double dx = p->x - x, dy = p->y - y, dz = p->z - z;
        if (dx * dx + dy * dy + dz * dz < r2) return rt::Ref<BaseObject>(o);
    }
    return nullptr;
}

rt::Ref<BaseObject> Area::getFirstInTile(int32_t x, int32_t y, int32_t z, const rt::Dynamic& filter, double margin,
                                         const rt::Dynamic& shapeFilter) {
    rt::Ref<rt::ArrayObj> all = getAllInTile(x, y, z, filter, margin, shapeFilter);
    return all->items.empty() ? nullptr : rt::Ref<BaseObject>(all->items.front().as<BaseObject>());
}

rt::Ref<rt::ArrayObj> Area::getAllInTile(int32_t x, int32_t y, int32_t z, const rt::Dynamic& filter, double margin,
                                         const rt::Dynamic& shapeFilter) {
    return getObjects(filter, walk::scratchBox(x, y, z, double(x) + 1, double(y) + 1, double(z) + 1), margin,
                      shapeFilter);
}

double Area::raytraceCamera(bool incWorld, const rt::Dynamic& filter, quonda::renderer::Camera* camera, double length,
                            int32_t flags, bool incWater) {
    rt::checkNotNull(camera);
    rt::Ref<quonda::renderer::Point> dir = rt::checkNotNull(camera->rotation.get())->getDir();
    return raytraceXYZ(incWorld, filter, camera->x, camera->y, camera->z, camera->x + dir->x * length,
                       camera->y + dir->y * length, camera->z + dir->z * length, flags, incWater) *
           length;
}

double Area::raytraceObject(bool incWorld, const rt::Dynamic& filter, BaseObject* object, double length, int32_t flags,
                            bool incWater) {
    rt::checkNotNull(object);
    physics::RigidBody* b = rt::checkNotNull(object->body.get());
    const rt::Ref<physics::Vec3> p = b->getPosition();
    const rt::Ref<physics::Mat3> r = b->getRotation();
    // The eye's -Y axis in world space: minus the second column of body rotation x eye rotation.
    double ex = 0, ey = 1, ez = 0;
    if (object->eye_ && object->eye_->rotation) {
        const physics::Mat3& e = *object->eye_->rotation;
        ex = e.e01, ey = e.e11, ez = e.e21;
    }
    const double dx = -(r->e00 * ex + r->e01 * ey + r->e02 * ez);
    const double dy = -(r->e10 * ex + r->e11 * ey + r->e12 * ez);
    const double dz = -(r->e20 * ex + r->e21 * ey + r->e22 * ez);
    return raytraceXYZ(incWorld, filter, p->x, p->y, p->z, p->x + dx * length, p->y + dy * length, p->z + dz * length,
                       flags, incWater) *
           length;
}

double Area::getSoundDistance(double x, double y, double z) {
    double best = 999999.9;
    // The game screens of the running game; none before the root is registered.
    const rt::Ref<rt::ArrayObj> screens = WorldHost::getGameScreens();
    const rt::ArrayObj* list = screens.get();
    if (!list) return best;
    // Walked by index over the held list, without a copy: every sound asks on every update,
    // and a screen read by name may still change the list.
    for (size_t i = 0; i < list->items.size(); ++i) {
        const rt::Dynamic screen = list->items[i];
        if (!screen.isObject() || currentArea(screen).asObject() != this) continue;
        // By name: the screen's camera is a field a script may replace.
        const rt::Dynamic camera = rt::readMember(screen, "camera", true);
        auto* c = camera.as<quonda::renderer::Camera>();
        if (!c) continue;
        const double dx = x - c->x, dy = y - c->y, dz = z - c->z;
        const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (d < best) best = d;
    }
    return best;
}

void Area::reflectQueries(rt::ClassBuilder<Area>& c) {
    using D = rt::Dynamic;
    c.method("getObjects", &Area::getObjects, {D(0.0), D()})
        .method("getObjectsAndItems", &Area::getObjectsAndItems, {D(0.0), D()})
        .method("getAtPos", &Area::getAtPos, {D(), D(0.25), D()})
        .method("getFirstInTile", &Area::getFirstInTile, {D(-0.001), D()})
        .method("getAllInTile", &Area::getAllInTile, {D(-0.001), D()})
        .method("raytraceCamera", &Area::raytraceCamera, {D(int32_t(-1)), D(false)})
        .method("raytraceObject", &Area::raytraceObject, {D(int32_t(-1)), D(false)})
        .method("getSoundDistance", &Area::getSoundDistance)
        .method("getBreakTile", &Area::getBreakTile)
        .method("getBreakAnim", &Area::getBreakAnim)
        .method("getBrickBreak", &Area::getBrickBreak)
        .method("incBrickBreak", &Area::incBrickBreak, {D(int32_t(0))})
        .method("endBrickBreak", &Area::endBrickBreak)
        .method("removeBreak", &Area::removeBreak)
        .method("canEnter", &Area::canEnter, {D(int32_t(0))})
        .method("emptyBounds", &Area::emptyBounds, {D(0.0), D()})
        .method("getLadderDir", &Area::getLadderDir)
        .method("pathfind", &Area::pathfind, {D(int32_t(0)), D()})
        .method("findClosest", &Area::findClosest, {D(int32_t(32))})
        .method("makeMap", &Area::makeMap)
        .method("insertNode", &Area::insertNode)
        .method("followIncomingBelts", &Area::followIncomingBelts)
        .method("followOutgoingBelts", &Area::followOutgoingBelts)
        .method("makeNode", &Area::makeNode)
        .method("makeNodeOutgoing", &Area::makeNodeOutgoing)
        .method("dropItem", &Area::dropItem)
        .method("fireProjectile", &Area::fireProjectile)
        .staticMethod("hasItem", &Area::hasItem)
        .staticMethod("hasObject", &Area::hasObject)
        .staticMethod("__includeItem", &Area::includeItem);
}

}  // namespace world
