/*
 * Presents an area's voxel ground to the physics kit as a single geometry with a bounding box and
 * a ray cast. A cast walks the blocking cells near the segment, drops those too far from the ray's
 * line, and moves the caller's transform to each remaining cell to test that cell's shape. The
 * nearest result is copied into the caller's hit. The search box and the scratch hit are reused by
 * later casts, so one cast has to finish before another starts.
 */
#include "world/ground/WorldGeometry.h"

#include <algorithm>
#include <limits>

#include "physics/Aabb.h"
#include "physics/RayCastHit.h"
#include "physics/Transform.h"
#include "quonda/common/Bounds3D.h"
#include "runtime/ClassBuilder.h"
#include "world/area/Area.h"
#include "world/ground/GroundWord.h"
#include "world/ground/WorldDetector.h"

namespace world {

WorldGeometry::WorldGeometry(Area* a) : area(a), box_(rt::make<quonda::common::Bounds3D_Float>()) {}

rt::Ref<physics::RayCastHit>& WorldGeometry::test() {
    static rt::Ref<physics::RayCastHit> hit = rt::make<physics::RayCastHit>();
    if (!hit) hit = rt::make<physics::RayCastHit>();  // a script may have cleared it
    return hit;
}

void WorldGeometry::_updateMass() {}

void WorldGeometry::computeAabb(physics::Aabb* out, physics::Transform* t) const {
    if (!out) return;
    const double x = t ? t->position->x : 0, y = t ? t->position->y : 0, z = t ? t->position->z : 0;
    // Without an area all extents are 0, so the box shrinks to the transform's position.
    const double w = area ? area->getWidth() : 0, h = area ? area->getHeight() : 0, d = area ? area->getDepth() : 0;
    out->set(x, y, z, x + w, y + h, z + d);
}

// Level 7 gives a drop of 0 and level 3 gives 1 - 3/7, about 0.57. With level 2 in the cell above,
// the sum is 9 and the drop is about -0.29, so the cube is raised and its top meets the water
// above.
double WorldGeometry::waterDrop(int32_t x, int32_t y, int32_t z) const {
    const int32_t above = GroundWord::waterLevel(area->getGround(x, y, z + 1));
    const int32_t level = above > 0 ? 7 + above : GroundWord::waterLevel(area->getGround(x, y, z));
    return 1 - level / 7.0;
}

bool WorldGeometry::rayCast(physics::Vec3* b, physics::Vec3* e, physics::Transform* t, physics::RayCastHit* h) const {
    if (!area || !b || !e || !t || !h) return false;
    const double dx = e->x - b->x, dy = e->y - b->y, dz = e->z - b->z;
    // The inverse of the squared length. For a segment of no length this is infinity, the product
    // in the distance test becomes NaN, and the negated comparison rejects the cell, so such a ray
    // hits nothing.
    const double q = 1 / (dx * dx + dy * dy + dz * dz);
    quonda::common::Bounds3D_Float& box = *box_;
    box.min_x = std::min(b->x, e->x) - RAY_PAD;
    box.min_y = std::min(b->y, e->y) - RAY_PAD;
    box.min_z = std::min(b->z, e->z) - RAY_PAD;
    box.max_x = std::max(b->x, e->x) + RAY_PAD;
    box.max_y = std::max(b->y, e->y) + RAY_PAD;
    box.max_z = std::max(b->z, e->z) + RAY_PAD;

    // Infinity marks "no hit yet". It stays in the caller's hit after a miss and decides the
    // return value.
    h->fraction = std::numeric_limits<double>::infinity();
    physics::Vec3& pos = *t->position;
    const double px = pos.x, py = pos.y, pz = pos.z;
    physics::RayCastHit* scratch = test().get();
    Area& a = *area;
    a.forEachCell(
        box, [&a](int32_t x, int32_t y, int32_t z) { return a.isBlockingIncWater(x, y, z); },
        [&](int32_t x, int32_t y, int32_t z, int32_t r) {
            // Only cells whose centre lies within 0.9 of the ray's line can be hit; every
            // cell the segment passes through has its centre within sqrt(3)/2 of it.
            const double cx = x + 0.5 - b->x, cy = y + 0.5 - b->y, cz = z + 0.5 - b->z;
            // The cross product's squared length times q is the squared distance from the centre
            // to the line. For a ray of length 10 passing 0.5 away it is 25 / 100 = 0.25, which is
            // below 0.81, so the cell is kept.
            const double ux = cy * dz - cz * dy, uy = cz * dx - cx * dz, uz = cx * dy - cy * dx;
            if (!((ux * ux + uy * uy + uz * uz) * q < 0.81)) return;
            const physics::Geometry* shape = WorldDetector::shapeFor(r);
            pos.set(x + 0.5 + px, y + 0.5 + py, z + 0.5 + pz);
            // A cell counted only for its water: its cube's top becomes the water surface.
            if (r != a.isBlocking(x, y, z)) pos.z -= waterDrop(x, y, z);
            // The strict comparison keeps the first cell found when two are hit at the same
            // fraction.
            if (shape->rayCast(b, e, t, scratch) && scratch->fraction < h->fraction) {
                h->fraction = scratch->fraction;
                h->position->set(scratch->position->x, scratch->position->y, scratch->position->z);
                h->normal->set(x, y, z);
            }
        });
    // The caller's transform was moved from cell to cell, so its own position has to be put back.
    pos.set(px, py, pz);
    return h->fraction != std::numeric_limits<double>::infinity();
}

void WorldGeometry::traverse(rt::Tracer& t) {
    t(box_);
    CustomGeometry::traverse(t);
}

void WorldGeometry::reflect(rt::ClassBuilder<WorldGeometry>& c) {
    c.name("world.WorldGeometry")
        .parent<physics::CustomGeometry>()
        .ctor<Area*>()
        .fieldReadOnly("area", &WorldGeometry::area)
        .method("_updateMass", &WorldGeometry::_updateMass)
        .method("_computeAabb", &WorldGeometry::computeAabb)
        .method("rayCast", &WorldGeometry::rayCast)
        .staticFieldReadOnly("TYPE", &TYPE)
        .staticProperty(
            "test", +[]() { return WorldGeometry::test(); });
}

}  // namespace world
