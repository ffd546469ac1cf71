/*
 * Finds the contacts between one shape and the blocking cells of an area. A detect call takes the
 * other shape's box, walks the cells inside it, moves the ground's transform to each cell in turn
 * and lets the matrix's pair detector fill the shared result, which then goes into the contact's
 * next manifold. Cell shapes come from one static table, built by the first detector or on demand.
 * The box objects are scratch space that each call overwrites.
 */
#include "world/ground/WorldDetector.h"

#include <algorithm>

#include "physics/BoxGeometry.h"
#include "physics/ConvexHullGeometry.h"
#include "physics/Vec3.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/ground/Generate.h"
#include "world/ground/WorldGeometry.h"

namespace world {

using quonda::voxels::world::GenerateChunk;

WorldDetector::WorldDetector(Area* a, physics::CollisionMatrix* m, bool swapped)
    : Detector(swapped),
      area(a),
      matrix(m),
      aabb(rt::make<physics::Aabb>()),
      bounds(rt::make<quonda::common::Bounds3D_Float>()) {
    if (!voxels()) buildVoxels();
}

rt::Ref<rt::IntMap>& WorldDetector::voxels() {
    static rt::Ref<rt::IntMap> table;
    return table;
}

// Each bit picks a side of the centred cube: code 5 has bits 0 and 2 set and gives (0.5001,
// -0.5001, 0.5001).
void WorldDetector::addVertex(rt::ArrayObj* list, int32_t code) {
    rt::checkNotNull(list);
    auto corner = [code](int32_t bit) { return ((code >> bit) & 1) * (2 * DELTA) - DELTA; };
    list->items.emplace_back(rt::make<physics::Vec3>(corner(0), corner(1), corner(2)));
}

void WorldDetector::buildVoxels() {
    auto table = rt::make<rt::IntMap>();
    table->set(0, rt::Dynamic(rt::make<physics::BoxGeometry>(DELTA, DELTA, DELTA)));
    if (!GenerateChunk::models()) GenerateChunk::loadModels();
    const rt::Ref<rt::ArrayObj> ramps = Generate::RAMPS();
    for (int32_t i = 0; ramps && i < ramps->length(); ++i) {
        // Code 0 is skipped as well, since the cube already holds that entry.
        const int32_t r = rt::toInt(ramps->get(i));
        // The shape table holds codes 0 to 127; a listed code beyond it has no shape.
        if (r <= 0 || r >= GenerateChunk::MODEL_BYTES / 24) continue;
        auto corners = rt::makeArray();
        for (int32_t face = 0; face < 6; ++face) {
            // A shape takes 24 bytes, six faces of four corner codes: code 2, face 3 starts at 2 *
            // 24 + 3 * 4 = 60. A first byte of 0xFF marks a face without corners.
            const int64_t at = int64_t(r) * 24 + face * 4;
            if (GenerateChunk::modelByte(at) == 0xFF) continue;
            // Faces that share a corner each add it, so the hull receives repeated points.
            for (int32_t k = 0; k < 4; ++k) addVertex(corners.get(), GenerateChunk::modelByte(at + k));
        }
        auto hull = rt::make<physics::ConvexHullGeometry>();
        for (const rt::Dynamic& v : corners->items) {
            const physics::Vec3* p = v.as<physics::Vec3>();
            hull->addVertex(p->x, p->y, p->z);
        }
        table->set(r, rt::Dynamic(hull));
    }
    // Published only when complete, so the null test in the callers never passes on a half-filled
    // table.
    voxels() = table;
}

namespace {

// The table is a map scripts can write into: only the kit's own convex geometries serve as
// cell shapes (a ground geometry there would cast rays into itself without end).
const physics::Geometry* usableShape(const rt::Dynamic& entry) {
    const auto* g = entry.as<physics::Geometry>();
    return g && g->type() >= physics::Geometry::SPHERE && g->type() <= physics::Geometry::CONVEX_HULL && g->isValid()
               ? g
               : nullptr;
}

}  // namespace

// Falls back in steps: the entry for the value, then entry 0, then a private cube that scripts
// cannot replace through the table. The result is therefore never null.
const physics::Geometry* WorldDetector::shapeFor(int32_t shape) {
    if (!voxels()) buildVoxels();
    const rt::IntMap& table = *voxels();
    if (const auto* g = usableShape(table.get(shape))) return g;
    if (const auto* g = usableShape(table.get(0))) return g;
    static const rt::Ref<physics::BoxGeometry> cube = rt::make<physics::BoxGeometry>(DELTA, DELTA, DELTA);
    return cube.get();
}

void WorldDetector::detectCell(physics::DetectorResult* result, physics::Geometry* cell, physics::Geometry* other,
                               physics::Transform* cellPlace, physics::Transform* otherPlace) {
    // The pair in the contact's order: the cell stands where the ground stands.
    physics::Geometry *g1 = cell, *g2 = other;
    physics::Transform *t1 = cellPlace, *t2 = otherPlace;
    if (swapped) std::swap(g1, g2), std::swap(t1, t2);
    physics::Detector* pair = matrix->getDetector(g1->type(), g2->type());
    // Without a detector for the two types the result stays as the caller cleared it, and the cell
    // gives no contact.
    if (!pair) return;
    if (pair->swapped) {
        // This detector expects the two types the other way round, so it gets them reversed and
        // the result is swapped back into the contact's order.
        pair->detectImpl(result, g2, g1, t2, t1);
        result->swap();
    } else {
        pair->detectImpl(result, g1, g2, t1, t2);
    }
}

void WorldDetector::detect(physics::DetectorResult* result, physics::Geometry* g1, physics::Geometry* g2,
                           physics::Transform* t1, physics::Transform* t2, physics::Contact* contact) {
    if (!result || !contact || !matrix) return;
    physics::Geometry* groundGeometry = swapped ? g2 : g1;
    physics::Geometry* other = swapped ? g1 : g2;
    physics::Transform* groundPlace = swapped ? t2 : t1;
    physics::Transform* otherPlace = swapped ? t1 : t2;
    auto* ground = dynamic_cast<WorldGeometry*>(groundGeometry);
    if (!ground || !ground->area || !other || !groundPlace || !otherPlace) {
        contact->clearManifolds(0);  // installed for a pair it cannot serve: no contact
        return;
    }
    // The area walked is the ground geometry's own, not the detector's area field.
    Area& a = *ground->area;

    other->computeAabb(aabb.get(), otherPlace);
    quonda::common::Bounds3D_Float& box = *bounds;
    // The 0.05 margin also brings in cells the shape is just about to touch; the clamp keeps the
    // walk inside the area, so cell coordinates are never negative.
    box.min_x = std::max(0.0, aabb->minX - 0.05);
    box.min_y = std::max(0.0, aabb->minY - 0.05);
    box.min_z = std::max(0.0, aabb->minZ - 0.05);
    box.max_x = std::min(double(a.getWidth()), aabb->maxX + 0.05);
    box.max_y = std::min(double(a.getHeight()), aabb->maxY + 0.05);
    box.max_z = std::min(double(a.getDepth()), aabb->maxZ + 0.05);

    // The ground's position is borrowed as the cell's position during the walk, so the original is
    // kept here and must be put back before returning.
    physics::Vec3& pos = *groundPlace->position;
    const double gx = pos.x, gy = pos.y, gz = pos.z;
    int32_t k = 0;
    a.forEachCell(
        box, [&a](int32_t x, int32_t y, int32_t z) { return a.isBlocking(x, y, z); },
        [&](int32_t x, int32_t y, int32_t z, int32_t r) {
            auto* shape = const_cast<physics::Geometry*>(shapeFor(r));
            // Cell shapes are centred on their origin, hence the half: cell 3 of a ground at 0
            // stands at 3.5.
            pos.set(x + 0.5 + gx, y + 0.5 + gy, z + 0.5 + gz);
            result->clear();
            detectCell(result, shape, other, groundPlace, otherPlace);
            if (result->numPoints == 0) return;
            // Only full cubes are tested for hidden faces; a ramp's contact is always kept.
            if (r == 0 && !accepts(a, x, y, z, *result->normal)) return;
            if (!contact->prepareManifold(k)) return;  // beyond the most manifolds a contact keeps
            // Slots are matched to cells by position in the walk: a slot that served another
            // cell in the last step must not keep that cell's points.
            const int64_t cell = int64_t(x) | int64_t(y) << 21 | int64_t(z) << 42;
            if (k >= contact->getNumManifolds() || contact->manifoldTag(k) != cell) contact->initManifoldAt(k);
            contact->setManifoldTag(k, cell);
            contact->setResultAt(k, result);
            // Advances only for a stored contact, so the used manifolds stay contiguous from 0.
            ++k;
        });
    // Drops the manifolds left from an earlier step that had more touching cells.
    contact->clearManifolds(k);
    pos.set(gx, gy, gz);
}

bool WorldDetector::accepts(Area& a, int32_t x, int32_t y, int32_t z, const physics::Vec3& n) const {
    // Reduces a component to -1, 0 or 1, ignoring tilts up to 0.1. Unswapped, a normal of (0.05,
    // 0, -0.99) becomes (0, 0, -1) and the sign turns it into the cell above, z + 1.
    auto side = [](double v) { return int32_t(v > 0.1) - int32_t(v < -0.1); };
    // Toward the other shape: the kit's normal points from the second geometry to the first.
    const int32_t sign = swapped ? 1 : -1;
    const int32_t nx = x + sign * side(n.x), ny = y + sign * side(n.y), nz = z + sign * side(n.z);
    // 0 means a full cube covers the touched face; open cells and ramps leave it exposed. A normal
    // with no component beyond 0.1 leads back to the cell itself, which detect only passes in as a
    // cube, so that contact is refused.
    return a.isBlocking(nx, ny, nz) != 0;
}

// Script form of the same test, with the cell given as an array in the order x, y, z.
bool WorldDetector::acceptResult(Area* a, rt::ArrayObj* cell, physics::Vec3* normal) {
    rt::checkNotNull(a);
    rt::checkNotNull(cell);
    rt::checkNotNull(normal);
    return accepts(*a, rt::toInt(cell->get(0)), rt::toInt(cell->get(1)), rt::toInt(cell->get(2)), *normal);
}

// The voxels property hands out the live table rather than a copy, which is why shapeFor checks
// each entry before using it.
void WorldDetector::reflect(rt::ClassBuilder<WorldDetector>& c) {
    c.name("world.WorldDetector")
        .parent<physics::Detector>()
        .ctor<Area*, physics::CollisionMatrix*, bool>()
        .fieldReadOnly("area", &WorldDetector::area)
        .fieldReadOnly("matrix", &WorldDetector::matrix)
        .fieldReadOnly("aabb", &WorldDetector::aabb)
        .fieldReadOnly("bounds", &WorldDetector::bounds)
        .method("acceptResult", &WorldDetector::acceptResult)
        .method("detect", &WorldDetector::detect)
        .staticFieldReadOnly("DELTA", &DELTA)
        .staticProperty(
            "voxels", +[]() { return WorldDetector::voxels(); })
        .staticMethod("addVertex", &WorldDetector::addVertex);
}

}  // namespace world
