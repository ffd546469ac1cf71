// The water surface mesh of a chunk: faces between wet and dry cells, built slice by slice
// on the mesher's workers, merged greedily and written in world coordinates.

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/GenThread.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "quonda/voxels/world/Quads.h"
#include "render/BreakBrick.h"
#include "runtime/ArrayBase.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/ground/GenerateGround.h"
#include "world/ground/GroundRenderer.h"
#include "world/ground/GroundWord.h"

namespace world {

using quonda::voxels::world::Chunk;
using quonda::voxels::world::GenerateChunk;
using quonda::voxels::world::GenThread;

namespace {

constexpr int32_t kWaterRecord = quonda::voxels::world::Quads::SIZE;
constexpr int32_t kWaterU = 12, kWaterV = 13, kWaterKind = 14;
// Faces of kind 1 belong to the wet cell below the plane, kind 2 to the one above it.
constexpr int32_t kWetBelow = 1, kWetAbove = 2;
// A corner this close to two cells above its cell's floor counts as reaching the top of the
// cell above.
constexpr double kFullCorner = 1.999;

// The corners of each face of a cell as bits (x, y << 1, z << 2), in the mesher's corner
// order: [slice axis][the face on the high side][corner]. Corners 0 -> 1 run along the
// slice's first in-plane axis and 0 -> 2 along the second, the directions of the merges.
constexpr uint8_t kWaterCorners[3][2][4] = {
    {{0, 2, 4, 6}, {1, 3, 5, 7}},
    {{0, 4, 1, 5}, {2, 6, 3, 7}},
    {{0, 1, 2, 3}, {4, 5, 6, 7}},
};

// The ground words as Area.getGround reads them, addressed in cells relative to one chunk:
// the 27 chunks at and around it are looked up once; any cell further out goes to the area.
class WaterCellReader {
public:
    WaterCellReader(Area* area, int32_t sx, int32_t sy, int32_t sz) : area_(area), sx_(sx), sy_(sy), sz_(sz) {
        for (int32_t k = 0; k < 3; ++k)
            for (int32_t j = 0; j < 3; ++j)
                for (int32_t i = 0; i < 3; ++i) around_[i + 3 * j + 9 * k] = chunkFlags(i - 1, j - 1, k - 1);
    }

    int32_t word(int32_t x, int32_t y, int32_t z) const {
        const uint32_t i = uint32_t((x >> 4) + 1), j = uint32_t((y >> 4) + 1), k = uint32_t((z >> 4) + 1);
        if (i < 3 && j < 3 && k < 3) {
            const uint16_t* f = around_[i + 3 * j + 9 * k];
            return f ? f[(x & 15) + 16 * (y & 15) + 256 * (z & 15)] : 0;
        }
        return area_ ? area_->getGround(rt::wrapAdd(sx_, x), rt::wrapAdd(sy_, y), rt::wrapAdd(sz_, z)) : 0;
    }

private:
    // The flags of the chunk that holds the cells 16 * (i, j, k) further on, where
    // Area.getGround would find them: only inside the area's grid.
    const uint16_t* chunkFlags(int32_t i, int32_t j, int32_t k) const {
        if (!area_) return nullptr;
        const int32_t cx = rt::wrapAdd(sx_, 16 * i) >> 4, cy = rt::wrapAdd(sy_, 16 * j) >> 4,
                      cz = rt::wrapAdd(sz_, 16 * k) >> 4;
        if (!area_->inBounds(cx, cy, cz)) return nullptr;
        const Chunk* c = area_->getChunk(cx, cy, cz);
        return c && c->flags() ? c->flags()->data.data() : nullptr;
    }

    Area* area_;
    int32_t sx_, sy_, sz_;
    const uint16_t* around_[27];
};

// The value of the column (x, y) at height z: 7 more than the level of the cell above when
// that holds water, else the level of the cell itself.
int32_t waterColumnValue(const WaterCellReader& cells, int32_t x, int32_t y, int32_t z) {
    const int32_t up = cells.word(x, y, rt::wrapAdd(z, 1));
    return GroundWord::hasWater(up) ? 7 + GroundWord::waterLevel(up) : GroundWord::waterLevel(cells.word(x, y, z));
}

// Column values around one chunk, each worked out once per slice: the tops, sides and
// covered tests of neighbouring cells ask for the same columns many times.
class WaterColumns {
public:
    explicit WaterColumns(const WaterCellReader& cells) : cells_(cells) { std::fill_n(memo_, kCells, int8_t(-1)); }

    int32_t operator()(int32_t x, int32_t y, int32_t z) const {
        const uint32_t i = uint32_t(x) + 2u, j = uint32_t(y) + 2u, k = uint32_t(z) + 2u;
        if (i >= kSide || j >= kSide || k >= kSide) return waterColumnValue(cells_, x, y, z);
        int8_t& m = memo_[i + kSide * (j + kSide * k)];
        if (m < 0) m = int8_t(waterColumnValue(cells_, x, y, z));
        return m;
    }

private:
    // Two cells beyond the chunk on every side.
    static constexpr uint32_t kSide = 20, kCells = kSide * kSide * kSide;
    const WaterCellReader& cells_;
    mutable int8_t memo_[kCells];
};

// The surface height at one top corner of a chunk-local cell: the level, raised to the
// highest of the columns beside that corner, the diagonal one only when an edge neighbour
// holds water.
template <class Columns>
double waterCornerHeight(const Columns& column, int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy,
                         int32_t level) {
    const int32_t nx = rt::wrapAdd(x, rt::wrapAdd(rt::wrapMul(dx, 2), -1));
    const int32_t ny = rt::wrapAdd(y, rt::wrapAdd(rt::wrapMul(dy, 2), -1));
    const int32_t side = std::max(column(nx, y, z), column(x, ny, z));
    int32_t u = std::max(level, side);
    if (side > 0) u = std::max(u, column(nx, ny, z));
    return z + u / 7.0;
}

// Where the chunk's vertices go in the world, and the border beyond which a high enough
// surface is stretched to the horizon.
struct WaterPlacement {
    double sx = 0, sy = 0, sz = 0;
    double infiniteZ = std::numeric_limits<double>::infinity();
    double width = 0, height = 0;

    WaterPlacement(const Area* area, int32_t x, int32_t y, int32_t z) : sx(x), sy(y), sz(z) {
        if (!area) return;
        if (area->info) infiniteZ = area->info->infinite_water_z;
        width = area->getWidth();
        height = area->getHeight();
    }

    void put(float* out, double x, double y, double z) const {
        double X = x + sx, Y = y + sy;
        const double Z = z + sz;
        if (Z > infiniteZ) {
            if (X == 0)
                X = -GroundRenderer::INF;
            else if (X == width)
                X = GroundRenderer::INF;
            if (Y == 0)
                Y = -GroundRenderer::INF;
            else if (Y == height)
                Y = GroundRenderer::INF;
        }
        out[0] = float(X), out[1] = float(Y), out[2] = float(Z);
    }
};

// The water faces of one worker's slice: for each slice axis the candidate face of every
// cell pair across the plane, merged along rows as they are made and then along columns,
// written out one column at a time.
class WaterSlicer {
public:
    WaterSlicer(const WaterCellReader& cells, const WaterPlacement& place, const uint16_t* own, GenerateChunk& job,
                GenThread& thread)
        : cells_(cells),
          columns_(cells),
          place_(place),
          own_(own),
          job_(job),
          Q_(thread.quads->numbers()),
          cache_(thread.quadCache->data.data()),
          s_(thread.slice) {}

    void run() {
        for (int32_t d = 0; d < 3; ++d) axis(d);
    }

private:
    static int32_t index(const int32_t* c) { return c[0] + 16 * c[1] + 256 * c[2]; }
    double* record(int32_t i) const { return Q_ + i * kWaterRecord; }
    static int32_t kindOf(const double* r) { return int32_t(r[kWaterKind]); }

    void axis(int32_t d) {
        const int32_t e = (d + 1) % 3, f = (d + 2) % 3;
        int32_t x[3] = {0, 0, 0}, q[3] = {0, 0, 0};
        q[d] = 1;
        x[d] = s_;
        int32_t count = 0;
        for (int32_t row = 0; row < 16; ++row) {
            x[f] = row;
            int32_t run = 16 * row;
            for (int32_t col = 0; col < 16; ++col) {
                x[e] = col;
                const int32_t i = 16 * row + col;
                if (!face(d, x, q, i)) continue;
                ++count;
                if (run < i && !GenerateChunk::mergeQuadsH(Q_, run, i)) run = i;
            }
        }
        if (count > 0) writeColumns();
    }

    // Fills record i with the face between x and x + q; false when there is none.
    bool face(int32_t d, int32_t* x, const int32_t* q, int32_t i) {
        const int32_t wA = s_ >= 0 ? own_[index(x)] : job_.borderFlags(x, q, d, -1);
        int32_t wB;
        if (s_ >= 15) {
            wB = job_.borderFlags(x, q, d, 1);
        } else {
            const int32_t b[3] = {x[0] + q[0], x[1] + q[1], x[2] + q[2]};
            wB = own_[index(b)];
        }
        const int32_t lA = GroundWord::waterLevel(wA), lB = GroundWord::waterLevel(wB);
        bool wetA = lA > 0;
        const bool wetB = lB > 0;
        // A dry cell whose four top corners the water below rises over is no surface.
        if (d == 2 && lA == 0 && lB > 0) wetA = covered(x[0], x[1], x[2] - 1);
        int32_t kind = 0;
        if (wetA && !wetB)
            kind = s_ >= 0 ? kWetBelow : 0;
        else if (!wetA && wetB)
            kind = s_ < 15 ? kWetAbove : 0;
        double* r = record(i);
        r[kWaterKind] = kind;
        if (kind == 0) return false;

        int32_t W[3] = {x[0], x[1], x[2]}, D[3] = {x[0] + q[0], x[1] + q[1], x[2] + q[2]};
        if (kind == kWetAbove) std::swap(W, D);
        int32_t lW = kind == kWetBelow ? lA : lB;
        r[kWaterU] = r[kWaterV] = 0;
        const uint8_t* corners = kWaterCorners[d][kind == kWetBelow ? 1 : 0];
        if (d == 2 && kind == kWetAbove) {
            for (int32_t k = 0; k < 4; ++k) setCorner(r, k, W, corners[k], W[2]);
            return true;
        }
        // Water above makes the column go on upwards: the cell is full whatever its level.
        if (lW < 7 && GroundWord::hasWater(cells_.word(W[0], W[1], W[2] + 1))) lW = 7;
        if (d == 2)
            top(r, W, lW, corners);
        else
            side(r, d, W, D, lW, corners);
        return true;
    }

    bool covered(int32_t x, int32_t y, int32_t z) const {
        const int32_t lP = GroundWord::waterLevel(cells_.word(x, y, z));
        if (lP == 0) return false;
        static constexpr int32_t order[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        for (const auto& c : order)
            if (waterCornerHeight(columns_, x, y, z, c[0], c[1], lP) < z + kFullCorner) return false;
        return true;
    }

    static void setCorner(double* r, int32_t k, const int32_t* W, uint8_t bits, double z) {
        r[3 * k] = W[0] + (bits & 1);
        r[3 * k + 1] = W[1] + ((bits >> 1) & 1);
        r[3 * k + 2] = z;
    }

    void top(double* r, const int32_t* W, int32_t lW, const uint8_t* corners) const {
        bool full[4];
        int32_t fullCount = 0;
        for (int32_t k = 0; k < 4; ++k) {
            const double h = waterCornerHeight(columns_, W[0], W[1], W[2], corners[k] & 1, (corners[k] >> 1) & 1, lW);
            setCorner(r, k, W, corners[k], h);
            full[k] = h >= W[2] + kFullCorner;
            fullCount += full[k];
        }
        // The shared diagonal (corners 1 and 2) has to run through the one low corner, or
        // the quad folds along the wrong line.
        if (fullCount == 3 && (!full[0] || !full[3])) {
            double old[12];
            std::copy_n(r, 12, old);
            static constexpr int32_t from[4] = {1, 3, 0, 2};
            for (int32_t k = 0; k < 4; ++k) std::copy_n(old + 3 * from[k], 3, r + 3 * k);
        }
        // A surface raised to the cell above would lie inside the water two cells up.
        if (fullCount == 4 && GroundWord::hasWater(cells_.word(W[0], W[1], W[2] + 2))) r[kWaterKind] = 0;
    }

    void side(double* r, int32_t d, const int32_t* W, const int32_t* D, int32_t lW, const uint8_t* corners) const {
        const bool capped = GroundWord::hasWater(cells_.word(D[0], D[1], D[2] + 1)) ||
                            GroundWord::hasWater(cells_.word(W[0], W[1], W[2] + 1));
        const double cap = W[2] + (capped ? 1 : 2);
        const int32_t P[3] = {D[0], D[1], D[2] - 1};
        const bool belowD = GroundWord::hasWater(cells_.word(P[0], P[1], P[2]));
        for (int32_t k = 0; k < 4; ++k) {
            const int32_t dx = corners[k] & 1, dy = (corners[k] >> 1) & 1, dz = (corners[k] >> 2) & 1;
            double z = W[2];
            if (dz == 1) {
                z = std::min(cap, waterCornerHeight(columns_, W[0], W[1], W[2], dx, dy, lW));
            } else if (belowD) {
                // The same corner seen from the water below the dry neighbour.
                z = d == 0 ? waterCornerHeight(columns_, P[0], P[1], P[2], 1 - dx, dy, 7)
                           : waterCornerHeight(columns_, P[0], P[1], P[2], dx, 1 - dy, 7);
            }
            setCorner(r, k, W, corners[k], z);
        }
    }

    // Merges each column's row quads and writes what is left, in one reservation per column.
    void writeColumns() {
        for (int32_t col = 0; col < 16; ++col) {
            int32_t t = col, n = 0;
            for (int32_t row = 1; row < 16; ++row) {
                const int32_t c = col + 16 * row;
                if (kindOf(record(c)) == 0 || t >= c || GenerateChunk::mergeQuadsV(Q_, t, c)) continue;
                if (kindOf(record(t)) != 0) cache_[n++] = uint32_t(t);
                t = c;
            }
            if (kindOf(record(t)) != 0) cache_[n++] = uint32_t(t);
            if (n > 0) write(n);
        }
    }

    void write(int32_t n) const {
        const int32_t base = GenerateGround::reserveOutput(&job_, 3, 4 * n);
        if (base < 0) return;
        float* out = GenerateChunk::output()->data.data() + int64_t(base) * 3;
        // Both kinds turn the same way seen from outside the water.
        static constexpr int32_t below[4] = {0, 2, 1, 3}, above[4] = {0, 1, 2, 3};
        for (int32_t k = 0; k < n; ++k) {
            const double* r = record(int32_t(cache_[k]));
            const int32_t* order = kindOf(r) == kWetBelow ? below : above;
            for (int32_t j = 0; j < 4; ++j, out += 3) {
                const double* c = r + 3 * order[j];
                place_.put(out, c[0], c[1], c[2]);
            }
        }
    }

    const WaterCellReader& cells_;
    const WaterColumns columns_;
    const WaterPlacement& place_;
    const uint16_t* own_;
    GenerateChunk& job_;
    double* Q_;
    uint32_t* cache_;
    int32_t s_;
};

// The chunk's first cell in the world, as its ground generator took it.
WaterPlacement placementOf(const GroundRenderer& r) {
    if (r.gen_) return WaterPlacement(r.area.get(), r.gen_->sx, r.gen_->sy, r.gen_->sz);
    const Chunk* c = r.chunk.get();
    return c ? WaterPlacement(r.area.get(), rt::wrapMul(c->x, 16), rt::wrapMul(c->y, 16), rt::wrapMul(c->z, 16))
             : WaterPlacement(r.area.get(), 0, 0, 0);
}

WaterCellReader readerOf(const GroundRenderer& r, const WaterPlacement& p) {
    return WaterCellReader(r.area.get(), int32_t(p.sx), int32_t(p.sy), int32_t(p.sz));
}

}  // namespace

void GroundRenderer::handleWater(GenThread* thread, GenerateChunk* job) {
    GenThread& t = *rt::checkNotNull(thread);
    GenerateChunk& g = *rt::checkNotNull(job);
    t.checkScratch();
    const Chunk& c = *rt::checkNotNull(chunk.get());
    // Slices outside the chunk's planes (a worker renumbered by name) have no faces here.
    if (t.slice < -1 || t.slice > 15 || !c.flags()) return;
    const WaterPlacement place = placementOf(*this);
    const WaterCellReader cells = readerOf(*this, place);
    WaterSlicer(cells, place, c.flags()->data.data(), g, t).run();
}

void GroundRenderer::updateWater() {
    dirty &= ~WATER_DIRTY;
    int32_t n = 0;
    if (chunk) {
        rt::Ref<GroundRenderer> self(this);
        const rt::Ref<GenerateChunk> job = GenerateChunk::generateCustom(
            chunk.get(), [self](GenerateChunk* j, GenThread* t) { self->handleWater(t, j); });
        n = job ? job->vertexCount : 0;
    }
    if (n < 1) {
        if (water) water->quad_count = 0;  // the mesh and its storage stay for the next water
        return;
    }
    const int32_t quads = n >> 2;
    if (water) {
        water->quad_count = quads;
        quonda::renderer::CachedVertices& v = *rt::checkNotNull(water->vertices.get());
        if (quads * 4 > v.vertexCount) v.resize(quads * 4);
    } else {
        water = rt::make<quonda::renderer::QuadRenderable>(
            quads, quonda::renderer::shader::SolidColorShader2DAlpha::getStructure(), 1);
    }
    const rt::Ref<rt::Float32Array> data = water->vertices->lock();
    if (data) {
        const auto& out = GenerateChunk::output()->data;
        const size_t count = std::min({out.size(), data->data.size(), size_t(n) * 3});
        std::copy_n(out.begin(), count, data->data.begin());
    }
    water->vertices->unlock();
}

rt::Ref<quonda::renderer::QuadRenderable> GroundRenderer::getWater() {
    if (dirty & WATER_DIRTY) updateWater();
    return water;
}

quonda::common::Bounds3D_Float* GroundRenderer::getWaterBounds() {
    const Chunk& c = *rt::checkNotNull(chunk.get());
    rt::Ref<quonda::common::Bounds3D_Float>& shared = render::BreakBrick::bounds;
    if (!shared) shared = rt::make<quonda::common::Bounds3D_Float>();  // a script cleared it
    quonda::common::Bounds3D_Float& b = *shared;
    b.min_x = 16.0 * c.x, b.min_y = 16.0 * c.y, b.min_z = 16.0 * c.z;
    b.max_x = b.min_x + 16, b.max_y = b.min_y + 16, b.max_z = b.min_z + 16;
    if (area) {
        if (b.min_x <= 0) b.min_x = -INF;
        if (b.max_x >= area->getWidth()) b.max_x = INF;
        if (b.min_y <= 0) b.min_y = -INF;
        if (b.max_y >= area->getHeight()) b.max_y = INF;
    }
    return &b;
}

double GroundRenderer::getWaterVertexHeight(int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t level) {
    const WaterCellReader cells = readerOf(*this, placementOf(*this));
    auto column = [&cells](int32_t cx, int32_t cy, int32_t cz) { return waterColumnValue(cells, cx, cy, cz); };
    return waterCornerHeight(column, x, y, z, dx, dy, level);
}

double GroundRenderer::waterVertexHeightByName(rt::ArrayBase* cell, int32_t dx, int32_t dy, int32_t level) {
    const rt::ArrayBase& a = *rt::checkNotNull(cell);
    if (a.length() < 3) rt::throwError("GroundRenderer.getWaterVertexHeight: the cell needs three coordinates");
    return getWaterVertexHeight(rt::toInt(a.get(0)), rt::toInt(a.get(1)), rt::toInt(a.get(2)), dx, dy, level);
}

void GroundRenderer::setVertex(rt::Float32Array* out, int32_t i, double x, double y, double z) {
    rt::Float32Array& a = *rt::checkNotNull(out);
    if (i < 0 || int64_t(i) * 3 + 3 > int64_t(a.data.size()))
        rt::throwError("GroundRenderer.setVertex: vertex " + std::to_string(i) + " lies outside the array");
    placementOf(*this).put(a.data.data() + int64_t(i) * 3, x, y, z);
}

}  // namespace world
