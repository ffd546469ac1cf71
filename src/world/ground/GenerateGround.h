#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/TypedArray.h"

namespace quonda::voxels::world {
class Chunk;
class GenerateChunk;
class GenThread;
class Material;
}  // namespace quonda::voxels::world
namespace quonda::display {
class Rectangle2D;
}

namespace world {

class Area;

// Writes the textured quads of one chunk's ground (belts, cables, ladders) into the voxel
// mesher's shared output, eight floats per vertex, four vertices per quad. The writers run
// on the mesher's worker threads: they only read the area, the tile set and the materials,
// and reserve room under the mesher's lock, refusing what would pass the output's end. A
// worker meshing a layer gathers the layer's quads on its own and reserves them at once.
class GenerateGround : public rt::RefObj {
    RT_CLASS(GenerateGround)
public:
    static constexpr double DELTA = 0.001;
    // The shared output holds this many floats.
    static constexpr int32_t OUTPUT_FLOATS = 491520;
    static constexpr int32_t VERTEX_FLOATS = 8;

    rt::Ref<Area> area;
    double ix1 = 1, iy1 = 1, ix2 = 1, iy2 = 1;
    double left = 0.4375, right = 0.5625;
    int32_t sx = 0, sy = 0, sz = 0;
    bool hasLip = false;

    static rt::Ref<quonda::display::Rectangle2D>& EMPTY;
    static rt::Ref<rt::ArrayObj>& DIRS;

    GenerateGround(rt::Ref<Area> area = nullptr, quonda::voxels::world::Chunk* chunk = nullptr);

    // The quads of the worker's layer (slice 0 to 15) of the job's chunk; slice -1 has none.
    void handleGround(quonda::voxels::world::GenThread* thread, quonda::voxels::world::GenerateChunk* gen);

    // One quad; see the writers' notes in the source. Dropped when the output is full.
    void addQuad(quonda::voxels::world::GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double px, double py,
                 double pz, double du, double dv, int32_t tile, int32_t face, int32_t rot, int32_t drop, bool emissive,
                 bool followRamp = true);
    // Cable arms of length `left` along +x and +y.
    void addCubeH(quonda::voxels::world::GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double px, double py,
                  bool emissive, int32_t drop = 0);
    void addCubeV(quonda::voxels::world::GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double px, double py,
                  bool emissive, int32_t drop = 0);
    // Ladder post, rung and cap outside the side of the cell that faces dir.
    void addCubeD(quonda::voxels::world::GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double along, double pz,
                  int32_t dir, bool emissive);
    void addCubeR(quonda::voxels::world::GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double along, double h,
                  int32_t dir, bool emissive);
    void addQuadFace(quonda::voxels::world::GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double along,
                     double pz, int32_t dir, int32_t face, bool emissive);

    void setVertex(rt::Float32Array* buffer, int32_t index, double x, double y,
                   const quonda::voxels::world::Material* material, int32_t ix, int32_t iy, double z, double w,
                   int32_t tile, double fu, double fv, bool emissive);
    static void setVertex_(rt::Float32Array* buffer, int32_t index, double x, double y, double z, double w, double tu,
                            double tv, double eu, double ev);

    // Reserves count vertices of vertexFloats floats in the job's share of the output; the
    // first vertex index, or -1 (nothing reserved) when they would pass OUTPUT_FLOATS. With
    // `granted`, as many of them as fit are reserved and their number stored there.
    static int32_t reserveOutput(quonda::voxels::world::GenerateChunk* gen, int32_t vertexFloats, int32_t count,
                                 int32_t* granted = nullptr);

    // Reads the tile set's rectangles again; the writers use the numbers read last. The
    // ground renderer calls it before each rebuild, on the main thread.
    void readPieces();

    // Quads refused for want of room since the last takeDropped.
    int32_t takeDropped() { return dropped_.exchange(0); }

private:
    // The tile rectangle's x, y, width, height; EMPTY's for an index past the list.
    void tileRect(int32_t tile, double out[4]) const;
    const quonda::voxels::world::Material* materialAt(int32_t x, int32_t y, int32_t z) const;
    bool seeThrough(int32_t x, int32_t y, int32_t z) const;
    // The ramp bits of the material at a cell; a ceiling slope counts as none.
    int32_t rampBits(int32_t x, int32_t y, int32_t z) const;
    void beltCell(quonda::voxels::world::GenerateChunk* gen, int32_t x, int32_t y, int32_t z, int32_t w);
    void beltLips(quonda::voxels::world::GenerateChunk* gen, int32_t x, int32_t y, int32_t z, int32_t d, bool p);
    void drainCell(quonda::voxels::world::GenerateChunk* gen, int32_t x, int32_t y, int32_t z);
    // Sides of a belt or drain slab toward cells without the same kind; tileOf(k) and
    // rotOf(k) for the sides -x, +x, -y, +y.
    template <class TileOf, class RotOf>
    void slabSides(quonda::voxels::world::GenerateChunk* gen, int32_t x, int32_t y, int32_t z, int32_t kind,
                   bool emissive, TileOf tileOf, RotOf rotOf);
    void cableCell(quonda::voxels::world::GenerateChunk* gen, int32_t x, int32_t y, int32_t z, int32_t w);
    void ladderCell(quonda::voxels::world::GenerateChunk* gen, int32_t x, int32_t y, int32_t z, int32_t w);
    void cableArm(quonda::voxels::world::GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double px, double py,
                  bool emissive, int32_t drop, bool alongX);
    void writeTexture(float* v, int32_t tile, double fu, double fv, bool emissive) const;
    // Where the next quad's 32 floats go: the worker's layer when one is being gathered,
    // else a reservation in the output; null (and counted) when there is no room.
    float* quadSlot(quonda::voxels::world::GenerateChunk* gen);

    static constexpr int32_t kPieces = 26;  // the tile set's named pieces
    rt::Ref<rt::ArrayObj> tiles_;
    // x, y, width, height of the first kPieces rectangles, as readPieces found them.
    std::array<std::array<double, 4>, kPieces> pieces_{};
    double beltOffset_ = 0, beltDepth_ = 0;
    double cableWidth_ = 0.125, cableHeight_ = 0.125, ladderThickness_ = 0.125, ladderOverhang_ = 0;
    std::atomic<int32_t> dropped_{0};
};

}  // namespace world
