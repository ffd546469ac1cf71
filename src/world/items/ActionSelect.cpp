// Aiming and selecting: the ray from the player's view, the face it hit, the cell in front
// of it and the ground piece on top of it.
#include <cmath>

#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/Material.h"
#include "runtime/ArrayObj.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/items/Action.h"
#include "world/area/Area.h"
#include "world/objects/BaseObject.h"
#include "world/info/BaseObjectInfo.h"
#include "world/area/RaytraceCallback.h"
#include "world/items/ToolCells.h"
#include "world/items/ToolSelection.h"

namespace world {

namespace {

// The cell a ray hit, from the record's triple; false when the ray hit no cell.
bool hitCell(const RaytraceCallback& ray, int32_t& x, int32_t& y, int32_t& z) {
    // The record holds the cell as an array of x, y and z, where a missing or null entry counts as
    // 0. Without an array the outputs stay unset, so callers must test the result first.
    auto* triple = ray.tile.as<rt::ArrayBase>();
    if (!triple) return false;
    const auto coordinate = [triple](int32_t i) {
        return i < triple->length() && !triple->get(i).isNull() ? rt::toInt(triple->get(i)) : 0;
    };
    x = coordinate(0);
    y = coordinate(1);
    z = coordinate(2);
    return true;
}

}  // namespace

int32_t Action::cell(double v) {
    return ToolCells::floorCell(v + 0.5);
}

// By name: for the callers, whose objects scripts or data hand in (each call says which).
rt::Dynamic Action::memberOrNull(const rt::Dynamic& o, const char* name) {
    return rt::hasReadableMember(o, name) ? rt::readMember(o, name, true) : rt::Dynamic();
}

// Reads extra reach from the screen's gui.object.info.params. For extend_raytrace, true gives 1
// and false 0, a number is taken as it is, and an absent or other value gives 0, so callers can
// add the result untested.
double Action::extendReach(const rt::Dynamic& screen) {
    const rt::Dynamic player = memberOrNull(memberOrNull(screen, "gui"), "object");
    const rt::Dynamic params = memberOrNull(memberOrNull(player, "info"), "params");
    const rt::Dynamic extra = memberOrNull(params, "extend_raytrace");
    if (extra.isBool()) return extra.asBool() ? 1 : 0;
    return extra.isNumber() ? rt::toNumber(extra) : 0;
}

// The hit stays in area->raytraceCallback, which getFace and adjacentSelection read later, so
// another ray in the same area between the calls changes their answer.
double Action::raytrace(const rt::Dynamic& screen, Area* area, double reach, quonda::renderer::Point* tile,
                        quonda::renderer::Point* point, const rt::Dynamic& filter, int32_t flags,
                        const rt::Dynamic& source, bool incWater) {
    rt::checkNotNull(area);
    const double length = reach + extendReach(screen);
    double distance;
    if (auto* from = source.as<BaseObject>()) {
        distance = area->raytraceObject(true, filter, from, length, flags, incWater);
    } else {
        // Held through the ray: a filter's script may replace the screen's camera.
        // By name: the screen is whatever our items' tool scripts hand Action (their container),
        // which may be a script's own object with a camera.
        const rt::Dynamic cameraHeld = memberOrNull(screen, "camera");
        auto* camera = cameraHeld.as<quonda::renderer::Camera>();
        distance = area->raytraceCamera(true, filter, rt::checkNotNull(camera), length, flags, incWater);
    }
    const RaytraceCallback& ray = *rt::checkNotNull(area->raytraceCallback.get());
    // Without a hit shape and point, point is reset to the origin with w 1. Below, tile instead
    // keeps the caller's values when no cell was hit.
    if (point) {
        if (ray.shape && ray.point)
            point->set(ray.point->x, ray.point->y, ray.point->z, ray.point->w);
        else
            point->set(0, 0, 0, 1);
    }
    int32_t x, y, z;
    if (tile && hitCell(ray, x, y, z)) {
        tile->x = x;
        tile->y = y;
        tile->z = z;
    }
    return distance;
}

// Measures how far the last ray's point lies from the six planes of the hit cell's unit cube, or
// of the object's bounds when no cell was hit, and takes the nearest. For cell (4, 7, 2) and point
// (4, 7.5, 2.5) the distances are 0, 1 and four times 0.5, so the face is 0.
int32_t Action::getFace(Area* area) {
    const RaytraceCallback& ray = *rt::checkNotNull(rt::checkNotNull(area)->raytraceCallback.get());
    double min[3], max[3];
    int32_t x, y, z;
    if (hitCell(ray, x, y, z)) {
        min[0] = x, min[1] = y, min[2] = z;
        max[0] = x + 1.0, max[1] = y + 1.0, max[2] = z + 1.0;
    } else if (ray.object) {
        const quonda::common::Bounds3D_Float& b = *rt::checkNotNull(ray.object->getAABB());
        min[0] = b.min_x, min[1] = b.min_y, min[2] = b.min_z;
        max[0] = b.max_x, max[1] = b.max_y, max[2] = b.max_z;
    } else {
        return -1;
    }
    if (!ray.point) return -1;
    const double p[3] = {ray.point->x, ray.point->y, ray.point->z};
    // In this order; a later distance wins only when strictly smaller.
    const double distances[6] = {p[0] - min[0], max[0] - p[0], p[1] - min[1],
                                 max[1] - p[1], p[2] - min[2], max[2] - p[2]};
    // The distances run low then high for x, y and z, but the codes swap the y and z pairs: 2 is
    // high y and 4 is high z, matching the steps in adjacentSelection.
    const int32_t faces[6] = {0, 1, 3, 2, 5, 4};
    // A plane 1 or more away is not taken, so a point deep inside a large object's box gives -1.
    double best = 1.0;
    int32_t face = -1;
    for (int i = 0; i < 6; ++i)
        if (distances[i] < best) {
            best = distances[i];
            face = faces[i];
        }
    return face;
}

bool Action::emptyGroundSelection(Area* area, const rt::Dynamic& selection, int32_t mask) {
    Area& a = *rt::checkNotNull(area);
    ToolSelection s(selection);
    int32_t x, y, z;
    s.cell(x, y, z);
    if (ToolCells::blocking(ToolCells::material(a, x, y, rt::wrapAdd(z, 1)))) return false;
    // A result of 0 skips the slope test. Otherwise bit 0 must be set with at most one more of the
    // low six: 0b000011 passes, 0b000111 has too many bits and 0b000110 lacks bit 0.
    const int32_t ramp = ToolCells::groundSlab(a, s.bounds(), s.boundsTransform(), x, y, z, ToolCells::cableHeight(a));
    // A slab lies on a ramp only when it slopes one way from a bottom edge.
    if (ramp != 0 && (__builtin_popcount(uint32_t(ramp) & 0x3F) > 2 || (ramp & 1) == 0)) return false;
    return (a.getGround(x, y, rt::wrapAdd(z, 1)) & mask) == 0;
}

bool Action::adjacentSelection(Area* area, const rt::Dynamic& selection, bool checkObjects, bool allowRamps) {
    Area& a = *rt::checkNotNull(area);
    ToolSelection s(selection);
    int32_t x, y, z;
    s.cell(x, y, z);
    const int32_t r = ToolCells::shape(a, x, y, z);
    // The aimed cell itself is used when its shape is -1, or positive with allowRamps. Otherwise
    // the selection moves one cell through the hit face, with the cell and s.pos() kept in step.
    // With no face nothing moves, and the same shape test below refuses the cell.
    if (!(r == -1 || (allowRamps && r > 0))) {
        switch (getFace(area)) {
        case 0: --x, s.pos().x -= 1; break;
        case 1: ++x, s.pos().x += 1; break;
        case 2: ++y, s.pos().y += 1; break;
        case 3: --y, s.pos().y -= 1; break;
        case 4: ++z, s.pos().z += 1; break;
        case 5: --z, s.pos().z -= 1; break;
        default: break;
        }
    }
    ToolCells::unitCube(s.bounds(), x, y, z);
    const int32_t moved = ToolCells::shape(a, x, y, z);
    if (!(moved == -1 || (allowRamps && moved >= 1))) return false;
    if (!checkObjects) return true;
    rt::Ref<rt::ArrayObj> inside = a.getObjects(rt::Dynamic(), &s.bounds(), -0.1, rt::Dynamic());
    if (inside && inside->length() > 0) return false;
    return ToolCells::structureOn(a, x, y, z).isNull();
}

rt::Ref<BaseObject> Action::getStructureOnTile(Area* area, int32_t x, int32_t y, int32_t z) {
    return rt::Ref<BaseObject>(ToolCells::structureOn(*rt::checkNotNull(area), x, y, z).as<BaseObject>());
}

// filterStructure goes first because it also rejects a null object before its bounds are read.
// With top at 5, a min_z of 4.95 passes and 5.2 does not.
bool Action::filterStructureOn(double top, BaseObject* object) {
    if (!filterStructure(object)) return false;
    return std::fabs(rt::checkNotNull(object->getAABB())->min_z - top) <= 0.1;
}

bool Action::filterStructure(BaseObject* object) {
    if (!object || !object->body || !object->info) return false;
    return object->body->getType() != physics::RigidBodyConfig::DYNAMIC && (object->info->self & 0x30) != 0;
}

// Exactly one of the two bits must be set here, so a group with both gives 0x30 and fails, while
// filterStructure accepts either or both.
bool Action::filterStructureShape(physics::Shape* shape) {
    const int32_t group = rt::checkNotNull(shape)->getCollisionGroup() & 0x30;
    return group == 0x10 || group == 0x20;
}

}  // namespace world
