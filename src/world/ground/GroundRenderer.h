#pragma once

#include <cstdint>

#include "platform/graphics4/VertexStructure.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/voxels/world/Chunk.h"
#include "render/RenderedGround.h"
#include "runtime/Class.h"
#include "world/ground/GroundWord.h"

namespace quonda::renderer {
class Point;
}
namespace quonda::voxels::world {
class GenThread;
class GenerateChunk;
class Material;
}  // namespace quonda::voxels::world
namespace quonda::common {
template <class N>
class Bounds3D;
using Bounds3D_Float = Bounds3D<double>;
}
namespace rt {
class ArrayBase;
}

namespace world {

class Area;
class GenerateGround;

// The ground mesh of one chunk (belts, drains, cables, ladders), rebuilt lazily on the
// mesher's workers when a ground change marked it stale, and the ground word's direction
// helpers that scripts reach by name.
class GroundRenderer : public quonda::renderer::QuadRenderable, public render::RenderedGround {
    RT_CLASS(GroundRenderer)
public:
    static constexpr int32_t GROUND_DIRTY = 1, WATER_DIRTY = 2, INF = 100000;

    rt::Ref<quonda::voxels::world::Chunk> chunk;
    int32_t dirty = 0;
    rt::Ref<Area> area;
    rt::Ref<GenerateGround> gen_;
    rt::Ref<quonda::renderer::QuadRenderable> water;

    // The ground vertex: "vPos" and "vTexCoord", four floats each; made once.
    static rt::Ref<platform::graphics4::VertexStructure>& FORMAT;

    // Without an area or chunk the renderer only carries the dirty marks.
    GroundRenderer(rt::Ref<Area> area = nullptr, rt::Ref<quonda::voxels::world::Chunk> chunk = nullptr);

    void update(int32_t changed);
    bool canRender() override;
    // Rebuilds the ground mesh now; quads past the mesher's output are dropped with one
    // warning naming the chunk.
    void doUpdate();
    void render(platform::graphics4::Graphics* g) override;
    void dispose() override;
    static rt::Ref<platform::graphics4::VertexStructure> getFormat();

    static int32_t getDirFromXY(double dx, double dy);
    static int32_t dirToSide(int32_t dir);
    static int32_t getDirFromFacing(const quonda::renderer::Point* facing);
    // The unit vector of a direction (zero for any other value), w 1.
    static void getFacingFromDir(int32_t dir, quonda::renderer::Point* out);
    // z lowered to the floor of a ramp at offsets (x, y) inside the cell.
    static double getRampZ(const quonda::voxels::world::Material* material, double x, double y, double z);
    // Whether the cell holds something of mask, or the cell above (and below when down)
    // does, ladders of those two not counting.
    static bool isNeighbor(Area* area, bool down, int32_t x, int32_t y, int32_t z, int32_t mask);
    // Which horizontal neighbours connect: bits 1 -x, 2 +x, 4 -y, 8 +y. With power, ladders
    // below and cells of the cell's own power group join too.
    static int32_t getNeighbors(Area* area, int32_t x, int32_t y, int32_t z, int32_t mask, bool power);

    // The water surface of the chunk (GroundRendererWater.cpp): position-only quads between
    // wet and dry cells, merged per slice on the mesher's workers, in world coordinates.
    // The mesh, rebuilt first when the water is stale; none until a rebuild found water.
    rt::Ref<quonda::renderer::QuadRenderable> getWater();
    void updateWater();
    // The chunk's box, stretched out to the horizon along the area's low and high x and y
    // borders; the shared scratch box of the overlays, valid until the next such call.
    quonda::common::Bounds3D_Float* getWaterBounds();
    // The faces of the worker's slice of the job's chunk, on the mesher's workers.
    void handleWater(quonda::voxels::world::GenThread* thread, quonda::voxels::world::GenerateChunk* job);
    // The water surface at the top corner (dx, dy) of a chunk-local cell of the given level,
    // raised by the neighbouring columns; between z + level / 7 and z + 2.
    double getWaterVertexHeight(int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t level);
    // Vertex i of out at the chunk-local position, moved out to the horizon at the area's
    // border above the area's infinite water height. By name: an index outside out is a
    // script error.
    void setVertex(rt::Float32Array* out, int32_t i, double x, double y, double z);

    // What the renderer draws of it.
    quonda::voxels::world::Chunk* groundChunk() override { return chunk.get(); }
    rt::Dynamic groundWater() override { return rt::Dynamic(getWater()); }
    quonda::common::Bounds3D_Float* groundWaterBounds() override { return getWaterBounds(); }

private:
    double waterVertexHeightByName(rt::ArrayBase* cell, int32_t dx, int32_t dy, int32_t level);
    static int32_t powerNeighbors(Area& area, int32_t x, int32_t y, int32_t z, int32_t mask, int32_t flags);
};

}  // namespace world
