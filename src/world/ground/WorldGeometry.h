#pragma once

#include "physics/CustomGeometry.h"

namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}

namespace world {

class Area;

// The whole voxel ground of an area as one geometry of the physics kit. It answers its box
// and ray casts; its contacts come from the ground's detector (WorldDetector). Cell and world
// coordinates coincide: the ground body stays at the origin, unrotated.
class WorldGeometry : public physics::CustomGeometry {
    RT_CLASS(WorldGeometry)
public:
    static constexpr int32_t TYPE = physics::Geometry::CUSTOM;
    // Half the thickness of the ray's box: a ray lying in a cell boundary plane would
    // otherwise have a box of no cells on that axis and pass through walls.
    static constexpr double RAY_PAD = 0.001;

    rt::Ref<Area> area;

    explicit WorldGeometry(Area* area = nullptr);

    // The scratch hit of the per-cell ray casts.
    static rt::Ref<physics::RayCastHit>& test();

    // Volume 1 and identity inertia: the ground is static and never weighed.
    void _updateMass();
    // From the transform's position over the area's extent in cells.
    void computeAabb(physics::Aabb* out, physics::Transform* transform) const override;
    // The nearest hit of the segment on the cells' shapes; the hit's normal carries the
    // integer coordinates of the cell hit. With the area's __incWater set, wet cells count
    // as cubes whose top is the water surface.
    bool rayCast(physics::Vec3* b, physics::Vec3* e, physics::Transform* transform,
                 physics::RayCastHit* hit) const override;

    void traverse(rt::Tracer& tracer) override;

private:
    // How far the water cube of a wet cell is lowered: to its own level, or to 1 + the level
    // above when the cell above holds water too.
    double waterDrop(int32_t x, int32_t y, int32_t z) const;

    rt::Ref<quonda::common::Bounds3D_Float> box_;
};

}  // namespace world
