#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "physics/Aabb.h"
#include "physics/CollisionMatrix.h"
#include "physics/RigidBody.h"
#include "physics/Vec3.h"
#include "physics/World.h"
#include "quonda/common/Bounds3D_Float.h"
#include "quonda/voxels/renderer/BlockCollisionBounds.h"
#include "quonda/voxels/world/GridChunkList.h"
#include "runtime/ArrayObj.h"
#include "runtime/Dynamic.h"

namespace world {

class AABBCallback;
class ItemCallback;
class RaytraceCallback;
class WorldGeometry;

// One playable region: a grid of voxel chunks and one physics world in which the whole voxel
// ground is a single static body. This is the part the physics binding needs: the world with
// its ground body and detectors, the cell reads of collision, the physics step and the box
// and ray queries.
class Area : public quonda::voxels::world::GridChunkList {
    RT_CLASS(Area)
public:
    static constexpr const char* UPDATE_GROUND = "update_ground";
    // Collision group of the ground body's shapes.
    static constexpr int32_t GROUND_GROUP = 0x100;

    rt::Ref<physics::World> world;
    rt::Ref<physics::RigidBody> body;
    rt::Ref<WorldGeometry> geom;
    rt::Ref<quonda::voxels::renderer::BlockCollisionBounds> block;
    bool __incWater = false;
    rt::Ref<AABBCallback> aabbCallback;
    rt::Ref<ItemCallback> itemCallback;
    rt::Ref<RaytraceCallback> raytraceCallback;

    // A grid of width x height x depth chunks (at most 32 a side); the world's gravity is
    // gravity x 150 along z.
    Area(int32_t width = 1, int32_t height = 1, int32_t depth = 1, double gravity = -0.1);

    // Installs the voxel ground's detectors for every pair of a kit shape with the ground.
    void setupDetector(physics::CollisionMatrix* matrix);

    // Cells. A cell without a chunk reads as material 0 and ground word 0.
    int32_t getIndex(int32_t x, int32_t y, int32_t z);
    // Stores a material index inside the grid (making the chunk when missing); on a change
    // it sends "updated" and wakes what rests on the ground. False when nothing changed.
    bool setIndex(int32_t x, int32_t y, int32_t z, int32_t index);
    // The ground word; 0 outside the grid or without a chunk.
    int32_t getGround(int32_t x, int32_t y, int32_t z);
    // The shape value: the material's ramp when it blocks (0 a full cube), else -1.
    int32_t isBlocking(int32_t x, int32_t y, int32_t z);
    // As isBlocking, but a wet cell counts as a cube while __incWater is set.
    int32_t __isBlockingIncWater(int32_t x, int32_t y, int32_t z);
    static int32_t waterLevel(int32_t groundWord) { return (groundWord >> 13) & 7; }
    // Sizes in cells.
    int32_t getWidth() const;
    int32_t getHeight() const;
    int32_t getDepth() const;

    // Advances the world by a / 60 in sub-steps of at most 1/90.
    void handlePhysics(double a);

    // The objects whose bodies overlap the box grown by margin (the same list every call).
    rt::Ref<rt::ArrayObj> getObjects(const rt::Dynamic& filter, quonda::common::Bounds3D_Float* box, double margin,
                                     const rt::Dynamic& shapeFilter);
    // The objects and loose items overlapping the box grown by margin.
    ItemCallback* getObjectsAndItems(const rt::Dynamic& objectFilter, const rt::Dynamic& itemFilter,
                                     quonda::common::Bounds3D_Float* box, double margin,
                                     const rt::Dynamic& shapeFilter);
    // The fraction of the nearest hit from one point to another (1 when nothing is hit);
    // the points are anything with x, y and z.
    double raytrace(bool incWorld, const rt::Dynamic& filter, const rt::Dynamic& from, const rt::Dynamic& to,
                    int32_t flags = -1, bool incWater = false);
    double raytraceXYZ(bool incWorld, const rt::Dynamic& filter, double fx, double fy, double fz, double tx, double ty,
                       double tz, int32_t flags = -1, bool incWater = false);

    // Calls visit(x, y, z, value) for each cell of the box whose test value is 0 or more, x
    // fastest, then y, then z: the walk of the cell iterator `block`, without its call
    // through a function value per cell. Cells from floor(min) to ceil(max) - 1 per axis,
    // kept inside cellBounds, where the only chunks are: a ray from far away costs no more
    // than one across the area. An empty range on any axis visits nothing.
    template <class Test, class Visit>
    void forEachCell(const quonda::common::Bounds3D_Float& box, Test test, Visit visit);
    // The cells that can hold a chunk, in cells: minimum in the first three, maximum
    // (exclusive) in the last three. The grid; chunks kept outside it must widen this.
    void cellBounds(int32_t out[6]) const;

    void traverse(rt::Tracer& tracer) override;

private:
    quonda::voxels::world::Chunk* chunkAt(int32_t x, int32_t y, int32_t z);
    // The shape value of a material index: its ramp when it blocks, else -1.
    static int32_t shapeOf(int32_t index);

    rt::Ref<physics::Aabb> queryBox_;
    rt::Ref<physics::Vec3> rayFrom_, rayTo_;
};

namespace detail {
// floor and ceil of a box side as a cell index, with the checked conversion.
int32_t cellFloor(double v);
int32_t cellCeil(double v);
}  // namespace detail

template <class Test, class Visit>
void Area::forEachCell(const quonda::common::Bounds3D_Float& box, Test test, Visit visit) {
    int32_t cells[6];
    cellBounds(cells);
    const int32_t sx = std::max(detail::cellFloor(box.min_x), cells[0]),
                  sy = std::max(detail::cellFloor(box.min_y), cells[1]),
                  sz = std::max(detail::cellFloor(box.min_z), cells[2]);
    const int32_t ex = std::min(detail::cellCeil(box.max_x), cells[3]),
                  ey = std::min(detail::cellCeil(box.max_y), cells[4]),
                  ez = std::min(detail::cellCeil(box.max_z), cells[5]);
    for (int32_t z = sz; z < ez; ++z)
        for (int32_t y = sy; y < ey; ++y)
            for (int32_t x = sx; x < ex; ++x) {
                const int32_t v = test(x, y, z);
                if (v >= 0) visit(x, y, z, v);
            }
}

}  // namespace world
