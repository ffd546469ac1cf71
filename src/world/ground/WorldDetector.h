#pragma once

#include <cstdint>

#include "physics/Aabb.h"
#include "physics/CollisionMatrix.h"
#include "physics/Detector.h"
#include "runtime/ArrayObj.h"
#include "runtime/IntMap.h"

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}

namespace world {

class Area;

// The contacts of a convex shape with an area's voxel ground: each blocking cell near the
// shape stands as its block shape (a cube, or a ramp's hull) and the kit's own detector runs
// for it; each cell with points gets a manifold of its own. A cube's contact on a face that
// lies against another cube is dropped, so a shape sliding over a flat floor does not catch
// on the seams between cells. Water never collides here.
class WorldDetector : public physics::Detector {
    RT_CLASS(WorldDetector)
public:
    // Half the size of every cell shape: neighbouring shapes overlap by 0.0002.
    static constexpr double DELTA = 0.5001;

    rt::Ref<Area> area;
    rt::Ref<physics::CollisionMatrix> matrix;
    rt::Ref<physics::Aabb> aabb;
    rt::Ref<quonda::common::Bounds3D_Float> bounds;

    // swapped: the ground is the second geometry of the pairs this detector serves.
    WorldDetector(Area* area = nullptr, physics::CollisionMatrix* matrix = nullptr, bool swapped = false);

    // The cell shapes by shape value (0 the cube, each ramp code its hull); made by the first
    // detector and shared by every area from then on.
    static rt::Ref<rt::IntMap>& voxels();
    // The shape of a shape value; the cube for a value without an entry.
    static const physics::Geometry* shapeFor(int32_t shape);
    // Appends the corner point of a corner code (bit 0 +x, bit 1 +y, bit 2 +z) to the list.
    static void addVertex(rt::ArrayObj* list, int32_t code);

    void detect(physics::DetectorResult* result, physics::Geometry* g1, physics::Geometry* g2, physics::Transform* t1,
                physics::Transform* t2, physics::Contact* contact) override;
    // False when the contact of the full cube at the cell, with the normal in the pair's
    // order, touches a face that lies against another full cube.
    bool acceptResult(Area* area, rt::ArrayObj* cell, physics::Vec3* normal);
    bool accepts(Area& area, int32_t x, int32_t y, int32_t z, const physics::Vec3& normal) const;

private:
    static void buildVoxels();
    // Runs the pair detector of the cell shape and the other shape, in the contact's order.
    void detectCell(physics::DetectorResult* result, physics::Geometry* cell, physics::Geometry* other,
                    physics::Transform* cellPlace, physics::Transform* otherPlace);
};

}  // namespace world
