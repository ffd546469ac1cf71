/*
 * Turns the ground words of one 16 x 16 layer of a chunk into textured quads for belts, drains,
 * cables and ladders. The constructor first copies piece rectangles, sizes and the chunk origin
 * out of the area, and the drawing code reads those copies. handleGround then walks the cells of
 * its slice and calls one writer per kind of word bit, and those writers all end in addQuad. While
 * a layer is being meshed, its quads collect in a buffer owned by the thread and move to the
 * shared output under a single reservation. Outside a layer, addQuad reserves its four vertices
 * directly. Quads that find no room are counted in dropped_ and skipped.
 */
#include "world/ground/GenerateGround.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Image.h"
#include "platform/Mutex.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/GenThread.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/info/GroundInfo.h"
#include "world/ground/GroundRenderer.h"
#include "world/ground/GroundWord.h"

namespace world {

using quonda::voxels::world::GenerateChunk;
using quonda::voxels::world::Material;

// The reference is bound to a heap object that is not deleted here, so no destructor runs for it
// at exit and late users still find it valid.
rt::Ref<quonda::display::Rectangle2D>& GenerateGround::EMPTY =
    *new rt::Ref<quonda::display::Rectangle2D>(rt::make<quonda::display::Rectangle2D>(0, 0, 0, 0));
rt::Ref<rt::ArrayObj>& GenerateGround::DIRS = *new rt::Ref<rt::ArrayObj>([] {
    auto dirs = rt::make<rt::ArrayObj>();
    const double axes[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}};
    for (const auto& a : axes) dirs->items.push_back(rt::Dynamic(rt::make<quonda::renderer::Point>(a[0], a[1], a[2])));
    return dirs;
}());

namespace {

// The in-plane axes of each side pair (BOTTOM/TOP, LEFT/RIGHT, BACK/FRONT), as DIRS holds
// them; the writers use this copy so a script replacing DIRS cannot reach the workers.
constexpr double kGroundAxes[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 1}};
// The numbering carries meaning: face / 2 picks the axis pair in kGroundAxes, and within a pair
// the odd number is the side at the high coordinate. Renumbering would break addQuad and its
// winding test.
constexpr int32_t kBottom = 0, kTop = 1, kLeft = 2, kRight = 3, kBack = 4, kFront = 5;
// The ground word bits that draw something here.
constexpr int32_t kDrawn = GroundWord::BELT | GroundWord::DRAIN | GroundWord::CABLE_SWITCH | GroundWord::LADDER;

// Factor from sheet pixels to texture coordinates. A sheet 256 pixels wide gives 1/256, so pixel
// 64 lands at 0.25. A missing image or a size of 0 gives 1, which avoids a division by zero.
double groundImageInverse(const rt::Dynamic& image, bool height) {
    const auto* i = image.as<platform::Image>();
    if (!i) return 1;
    const int32_t n = height ? i->get_realHeight() : i->get_realWidth();
    return n > 0 ? 1.0 / n : 1;
}

// The ramp end bits of an in-plane axis: its low and high ends.
void rampEnds(const double* axis, int32_t& low, int32_t& high) {
    // The z axis has no end bits, so the upright direction of a wall can't select corners to drop.
    if (axis[0] > 0)
        low = Material::RAMP_LEFT, high = Material::RAMP_RIGHT;
    else if (axis[1] > 0)
        low = Material::RAMP_BACK, high = Material::RAMP_FRONT;
    else
        low = high = 0;
}

// The texture fractions P, Q, R, S of a rotation by rot quarter turns.
struct Turn {
    double P, Q, R, S;
};
Turn turnOf(int32_t rot) {
    // For rot 0 this gives P, Q, R, S = 0, 1, 1, 0 and for rot 1 it gives 0, 0, 1, 1 (up to
    // rounding). addQuad pairs them into corner fractions: unrotated, the corner at the origin of
    // the quad samples (P, Q) = (0, 1), the bottom left of the tile.
    const double theta = rot * M_PI * 0.5, c = std::cos(theta), s = std::sin(theta);
    return {0.5 - (c + s) * 0.5, 0.5 + (c - s) * 0.5, 0.5 + (c + s) * 0.5, 0.5 - (c - s) * 0.5};
}
const std::array<Turn, 4> kTurns = {turnOf(0), turnOf(1), turnOf(2), turnOf(3)};

// The quads of the layer a worker is meshing, gathered before one reservation for all of
// them; `cell` remembers the ramp material under the last cell asked about.
struct LayerQuads {
    std::vector<float> floats;
    // Number of valid quads in `floats`. The vector keeps its size from earlier layers, so its
    // size says nothing about how much of it is current.
    int32_t quads = 0;
    bool active = false;
    int32_t cx = 0, cy = 0, cz = 0;
    const Material* below = nullptr;
    bool known = false;
};
// One buffer per thread, so gathering needs no lock, and its storage is reused from layer to
// layer.
thread_local LayerQuads tLayer;

// The lowest corner of a footprint of extents (ex, ey) outside the cell side facing dir,
// starting `along` cells along that wall.
void wallFootprint(int32_t x, int32_t y, int32_t dir, double along, double lt, double& bx, double& by) {
    // Directions run 0 = +x, 1 = +y, 2 = -x, 3 = -y. The footprint lies in the neighbouring cell:
    // with lt 0.1, dir 0 starts at x + 1 and dir 2 at x - 0.1, so both touch the shared wall.
    switch (dir & 3) {
    case 0: bx = x + 1, by = y + along; break;
    case 1: bx = x + along, by = y + 1; break;
    case 2: bx = x - lt, by = y + along; break;
    default: bx = x + along, by = y - lt; break;
    }
}

// The lowest corner of side f of a box with lowest corner (bx, by) and extents (ex, ey).
void boxFaceOrigin(int32_t f, double bx, double by, double ex, double ey, double& ox, double& oy) {
    // Only the two high sides move away from the lowest corner; the low sides, top and bottom
    // start at it.
    ox = bx + (f == kRight ? ex : 0);
    oy = by + (f == kFront ? ey : 0);
}

}  // namespace

GenerateGround::GenerateGround(rt::Ref<Area> area_, quonda::voxels::world::Chunk* chunk) : area(std::move(area_)) {
    // Chunk coordinates count chunks of 16 cells, so chunk 2 starts at cell 32. Without a chunk
    // the origin keeps its declared value.
    if (chunk) sx = chunk->x * 16, sy = chunk->y * 16, sz = chunk->z * 16;
    GroundInfo* g = area && area->info ? area->info->groundInfo.get() : nullptr;
    // Scripts may construct this without an area, and then the steps below have nothing to read.
    // The sizes keep their declared defaults.
    if (!g) return;
    tiles_ = g->ground_tiles;
    ix1 = groundImageInverse(area->getGroundTexture(), false);
    iy1 = groundImageInverse(area->getGroundTexture(), true);
    ix2 = groundImageInverse(area->getGroundEmission(), false);
    iy2 = groundImageInverse(area->getGroundEmission(), true);
    beltOffset_ = g->beltOffset, beltDepth_ = g->beltDepth;
    cableWidth_ = g->cableWidth, cableHeight_ = g->cableHeight;
    ladderThickness_ = g->ladderThickness, ladderOverhang_ = g->ladderOverhang;
    // A cable is centred in its cell: width 0.25 gives left = 0.375 and right = 0.625. `left` is
    // also the length of an arm, since right + left = 1.
    left = (1 - cableWidth_) * 0.5;
    right = left + cableWidth_;
    // Needs tiles_ to be set already, and has to come before the tileRect call below, which reads
    // the copied pieces.
    readPieces();
    double lip[4];
    tileRect(GroundInfo::BELT_LIP, lip);
    // A missing lip rectangle reads as all zeros, so areas without lip art skip the neighbour
    // checks in beltLips.
    hasLip = lip[2] > 0 && lip[3] > 0;
}

// Copies the known pieces into plain numbers. A rectangle changed after construction has no effect
// on these pieces, and an entry that is missing or not a rectangle stays all zeros.
void GenerateGround::readPieces() {
    static_assert(kPieces == GroundInfo::TOTAL);
    for (int32_t i = 0; i < kPieces; ++i) {
        pieces_[size_t(i)] = {};
        const rt::Dynamic r = tiles_ && i < tiles_->length() ? tiles_->get(i) : rt::Dynamic();
        if (const auto* rect = r.as<quonda::display::Rectangle2D>())
            pieces_[size_t(i)] = {rt::toNumber(rect->x), rt::toNumber(rect->y), rt::toNumber(rect->width),
                                  rt::toNumber(rect->height)};
    }
}

void GenerateGround::tileRect(int32_t tile, double out[4]) const {
    if (tile >= 0 && tile < kPieces) {
        std::copy_n(pieces_[size_t(tile)].data(), 4, out);
        return;
    }
    // Tiles beyond the fixed pieces are looked up in the live list each time. Anything that can't
    // be resolved becomes a zero rectangle rather than an error.
    const rt::Dynamic r = tiles_ && tile >= 0 && tile < tiles_->length() ? tiles_->get(tile) : rt::Dynamic();
    const auto* rect = r.as<quonda::display::Rectangle2D>();
    if (!rect) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    out[0] = rt::toNumber(rect->x), out[1] = rt::toNumber(rect->y);
    out[2] = rt::toNumber(rect->width), out[3] = rt::toNumber(rect->height);
}

const Material* GenerateGround::materialAt(int32_t x, int32_t y, int32_t z) const {
    return quonda::voxels::world::Materials::get_materials()->get(area ? area->getIndex(x, y, z) : 0);
}

bool GenerateGround::seeThrough(int32_t x, int32_t y, int32_t z) const {
    const Material* m = materialAt(x, y, z);
    // A cell without a material counts as see-through, so the faces behind it are drawn.
    return !m || (m->flags & Material::FLAG_OPAQUE) == 0;
}

// Reserves `count` vertices and returns the index of the first, or -1. With `granted` null it is
// all or nothing; with it, the reservation shrinks to what fits. With room for 6 vertices and a
// request for 8, the first form returns -1 and reserves nothing, while the second reserves 6 and
// reports 6. vertexCount counts vertices, not floats, so callers sharing a job must use the same
// vertexFloats.
int32_t GenerateGround::reserveOutput(GenerateChunk* gen, int32_t vertexFloats, int32_t count, int32_t* granted) {
    GenerateChunk& g = *rt::checkNotNull(gen);
    if (granted) *granted = 0;
    if (vertexFloats <= 0 || count < 0) return -1;
    // The lock covers only the counter. Callers write their vertices after it is released, which
    // works because ranges reserved from the same job don't overlap.
    platform::Mutex& lock = GenerateChunk::mutex();
    lock.lock();
    const int64_t first = g.vertexCount;
    // The sum and the difference are done in 64 bits, and a count already past the limit gives a
    // room of 0 instead of a negative one.
    const int64_t room = first >= 0 ? std::max<int64_t>(0, OUTPUT_FLOATS / vertexFloats - first) : 0;
    const int64_t n = granted ? std::min<int64_t>(count, room) : (count <= room ? count : -1);
    if (n >= 0 && first >= 0) g.vertexCount = int32_t(first + n);
    lock.unlock();
    if (n < 0 || first < 0) return -1;
    if (granted) *granted = int32_t(n);
    return int32_t(first);
}

// Returns space for the four vertices of one quad, or null when the output is full. In a layer the
// pointer goes into a vector that the next call may move, so a quad must be written completely
// before another slot is requested.
float* GenerateGround::quadSlot(GenerateChunk* gen) {
    constexpr size_t kQuad = 4 * VERTEX_FLOATS;
    LayerQuads& layer = tLayer;
    if (layer.active) {
        const size_t at = size_t(layer.quads) * kQuad;
        if (at + kQuad > size_t(OUTPUT_FLOATS)) {
            // Relaxed order is enough because this is only a tally; no other data is published
            // through it.
            dropped_.fetch_add(1, std::memory_order_relaxed);
            return nullptr;
        }
        // Growth at least doubles, so a busy layer reallocates rarely. The cap can't cut off the
        // current quad, since the check above has already shown that it fits.
        if (layer.floats.size() < at + kQuad)
            layer.floats.resize(std::min(size_t(OUTPUT_FLOATS), std::max(at + kQuad, 2 * layer.floats.size())));
        ++layer.quads;
        return layer.floats.data() + at;
    }
    const int32_t b = reserveOutput(gen, VERTEX_FLOATS, 4);
    if (b < 0) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    // Outside a layer the quad goes straight into the shared output, at the cost of one lock per
    // quad.
    return GenerateChunk::output()->data.data() + int64_t(b) * VERTEX_FLOATS;
}

// fu and fv are fractions of the tile rectangle, which is in sheet pixels. With x = 64, width 32
// and a sheet 256 wide, fu 0.5 gives (64 + 16) / 256 = 0.3125. The emission sheet uses the same
// rectangle with its own scale.
void GenerateGround::writeTexture(float* v, int32_t tile, double fu, double fv, bool emissive) const {
    double r[4];
    tileRect(tile, r);
    v[4] = float(ix1 * (r[0] + fu * r[2]));
    v[5] = float(iy1 * (r[1] + fv * r[3]));
    // Without emission the quad samples the empty rectangle's corner.
    v[6] = emissive ? float(ix2 * (r[0] + fu * r[2])) : 0.0f;
    v[7] = emissive ? float(iy2 * (r[1] + fv * r[3])) : 0.0f;
}

// Writes one quad of side `face`. px and py are area coordinates, while pz is a height above the
// floor of cell z. du and dv are the extents along the two axes of the side, so on a wall dv is
// its height. `drop` holds ramp end bits and lowers the corners at those ends; followRamp lets the
// quad bend with the ramp material under the cell.
void GenerateGround::addQuad(GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double px, double py, double pz,
                             double du, double dv, int32_t tile, int32_t face, int32_t rot, int32_t drop, bool emissive,
                             bool followRamp) {
    // Any other value would index past the end of kGroundAxes.
    if (face < 0 || face > 5) return;
    const Material* ramp = nullptr;
    if (followRamp) {
        // The cells and materials stay as they are while a layer is meshed.
        LayerQuads& layer = tLayer;
        // Subtracting as unsigned wraps at the lowest z, where signed arithmetic would be
        // undefined.
        const int32_t bz = int32_t(uint32_t(z) - 1);
        if (!layer.active) {
            ramp = materialAt(x, y, bz);
        } else if (layer.known && layer.cx == x && layer.cy == y && layer.cz == bz) {
            // The quads of a cell ask for the same floor cell again and again, so remembering one
            // answer saves most lookups for cables. handleGround clears it for each layer, so an
            // answer can't outlive a change to the cells.
            ramp = layer.below;
        } else {
            ramp = materialAt(x, y, bz);
            layer.cx = x, layer.cy = y, layer.cz = bz, layer.below = ramp, layer.known = true;
        }
    }
    // How far a dropped corner sinks: enough to bring the upper edge to the floor. For a cable 0.1
    // high the top face falls from 0.1 to 0, and the dropped end of a side wall spans -0.1 to 0.
    // It has to be read before dv grows by DELTA.
    const double e = face <= kTop ? pz : pz + dv;
    const double zl = pz + (z + DELTA - sz);
    // kRight is 3, so its pair is 1 and its axes are rows 2 and 3: y for du and z for dv.
    const double* U = kGroundAxes[2 * (face / 2)];
    const double* V = kGroundAxes[2 * (face / 2) + 1];

    const Turn turn = rot >= 0 && rot < 4 ? kTurns[size_t(rot)] : turnOf(rot);
    const double P = turn.P, Q = turn.Q, R = turn.R, S = turn.S;
    double h[4] = {P, Q, R, S};
    // Arms as long as `left` show half the tile: the outer half when they start on the
    // cell's lower edge.
    if (du == left || dv == left) {
        // For an unrotated arm from the low edge the fractions 0 and 1 become 0.5 and 1; for the
        // opposite arm they become 0 and 0.5. These are exact comparisons, so they must run before
        // px and py are made chunk-local and du and dv are enlarged.
        const double shift = (px == x || py == y) ? 0.5 : 0;
        for (double& f : h) f = f * 0.5 + shift;
    }
    px -= sx, py -= sy;
    // The extra length makes adjacent quads overlap slightly instead of merely meeting.
    du += DELTA, dv += DELTA;
    int32_t lowU, highU, lowV, highV;
    rampEnds(U, lowU, highU);
    rampEnds(V, lowV, highV);

    float* out = quadSlot(gen);
    if (!out) return;
    // The fourth float carries the side number, negated when the tile is turned. A top face is 1
    // unrotated and -1 at any other rotation; kBottom is 0 either way.
    const double w = rot == 0 ? face : -face;
    // Position of the cell within the chunk, so that X - ix below is the position across the cell
    // that getRampZ takes.
    const int32_t ix = int32_t(uint32_t(x) - uint32_t(sx)), iy = int32_t(uint32_t(y) - uint32_t(sy));
    // Seen from the side the quad faces, (b, b + 1, b + 2) runs clockwise.
    const bool straight = ((face & 1) != 0) == (face / 2 == 2);
    // i steps along U and j along V. Only the first texture fraction comes from h, so halving an
    // arm's tile cuts it in that direction alone.
    const struct {
        int32_t i, j;
        double fu, fv;
    } corners[4] = {{0, 0, h[0], Q}, {1, 0, h[1], R}, {0, 1, h[3], P}, {1, 1, h[2], S}};
    // Slots 1 and 2 trade places to keep the winding the same from outside. Bottom and left take
    // the straight order and top and right the swapped one. For back and front it is reversed,
    // because x cross z points to -y while the other two pairs give their positive axis.
    const int32_t slotOf[4] = {0, straight ? 1 : 2, straight ? 2 : 1, 3};
    for (int32_t k = 0; k < 4; ++k) {
        const auto& cn = corners[k];
        const double X = px + cn.i * du * U[0] + cn.j * dv * V[0];
        const double Y = py + cn.i * du * U[1] + cn.j * dv * V[1];
        // A corner sinks when the end it sits on is named in `drop`. With RAMP_LEFT on the top of
        // an arm along x, the two corners at i = 0 go to the floor and the other two stay up.
        const bool dropped = (drop & (cn.i == 0 ? lowU : highU)) || (drop & (cn.j == 0 ? lowV : highV));
        double Z = zl - (dropped ? e : 0) + cn.i * du * U[2] + cn.j * dv * V[2];
        // `ramp` is null both when followRamp is off and when the floor cell has no material; the
        // quad then stays flat.
        if (ramp) Z = GroundRenderer::getRampZ(ramp, X - ix, Y - iy, Z);
        float* v = out + slotOf[k] * VERTEX_FLOATS;
        v[0] = float(X), v[1] = float(Y), v[2] = float(Z), v[3] = float(w);
        writeTexture(v, tile, cn.fu, cn.fv, emissive);
    }
}

// Ramps carrying RAMP_TOP report 0, so the lip logic treats them like level ground.
int32_t GenerateGround::rampBits(int32_t x, int32_t y, int32_t z) const {
    const Material* m = materialAt(x, y, z);
    const int32_t r = m ? m->ramp : 0;
    return (r & Material::RAMP_TOP) ? 0 : r;
}

void GenerateGround::handleGround(quonda::voxels::world::GenThread* thread, GenerateChunk* gen) {
    const int32_t s = rt::checkNotNull(thread)->slice;
    GenerateChunk& job = *rt::checkNotNull(gen);
    // The slice is the layer within the chunk, so only 0 to 15 are valid. The checks on area and
    // flags here are what let the cell writers use `area` without testing it.
    if (s < 0 || s > 15 || !area || !job.chunk || !job.chunk->flags()) return;
    const auto& words = job.chunk->flags()->data;
    // The origin fields are script-writable: cell coordinates wrap rather than overflow.
    const auto at = [](int32_t base, int32_t d) { return int32_t(uint32_t(base) + uint32_t(d)); };
    const int32_t z = at(sz, s);
    // The layer's quads are gathered here, in cell order, and moved into the output with
    // one reservation: one lock per layer rather than one per quad.
    LayerQuads& layer = tLayer;
    // Clearing `active` in a destructor covers early exits and exceptions too. If it stayed set, a
    // later quad on this thread outside a layer would land in the buffer and not reach the output.
    struct Gathering {
        LayerQuads& layer;
        ~Gathering() { layer.active = false, layer.known = false; }
    } gathering{layer};
    layer.quads = 0, layer.active = true, layer.known = false;
    for (int32_t j = 0; j < 16; ++j)
        for (int32_t i = 0; i < 16; ++i) {
            // x varies fastest, then y, then z: cell (3, 2) in slice 1 is word 3 + 32 + 256 = 291.
            // Words past the end of the array read as 0 and draw nothing.
            const size_t k = size_t(i + 16 * j + 256 * s);
            const int32_t w = k < words.size() ? words[k] : 0;
            if (!(w & kDrawn)) continue;
            const int32_t x = at(sx, i), y = at(sy, j);
            // The tests are independent rather than exclusive, so a cell with both a belt and a
            // ladder draws both.
            if (w & GroundWord::BELT) beltCell(gen, x, y, z, w);
            if (w & GroundWord::DRAIN) drainCell(gen, x, y, z);
            if (w & GroundWord::CABLE_SWITCH) cableCell(gen, x, y, z, w);
            if (w & GroundWord::LADDER) ladderCell(gen, x, y, z, w);
        }
    layer.active = false;
    if (layer.quads == 0) return;
    int32_t granted = 0;
    const int32_t first = reserveOutput(gen, VERTEX_FLOATS, 4 * layer.quads, &granted);
    // With 10 quads gathered and room for 24 vertices, 6 quads are copied and 4 are counted as
    // dropped.
    if (granted < 4 * layer.quads) dropped_.fetch_add(layer.quads - granted / 4, std::memory_order_relaxed);
    if (first >= 0 && granted > 0)
        std::copy_n(layer.floats.data(), size_t(granted) * VERTEX_FLOATS,
                    GenerateChunk::output()->data.data() + int64_t(first) * VERTEX_FLOATS);
}

// A belt is a slab: a turned top, optional lips, and, if it has depth, an underside and the sides
// that don't meet another belt. Splitters use the same shape with their own tiles and no lips.
void GenerateGround::beltCell(GenerateChunk* gen, int32_t x, int32_t y, int32_t z, int32_t w) {
    const int32_t d = GroundWord::dir(w);
    const bool splitter = (w & GroundWord::SPLITTER) != 0, p = (w & GroundWord::POWERED) != 0;
    const int32_t top = splitter ? GroundInfo::SPLITTER : GroundInfo::BELT;
    const int32_t sideBase = splitter ? GroundInfo::SPLITTER_RIGHT : GroundInfo::BELT_RIGHT;
    addQuad(gen, x, y, z, x, y, beltOffset_, 1, 1, top, kTop, d, 0, p);
    if (hasLip && !splitter) beltLips(gen, x, y, z, d, p);
    // Written as a negated comparison so that a NaN depth also stops here, leaving just the top
    // face.
    if (!(beltDepth_ > 0)) return;
    const double pb = beltOffset_ - beltDepth_;
    // The underside is needed only when the material below doesn't cover it with an opaque top.
    const Material* below = materialAt(x, y, int32_t(uint32_t(z) - 1));
    if (!below || !(below->flags & Material::FLAG_OPAQUE_TOP))
        addQuad(gen, x, y, z, x, y, pb, 1, 1, top, kBottom, d, 0, p);
    // The side tiles turn with the belt so their arrows follow it.
    const int32_t c = (d & 1) ? 1 : 3;
    // In the order left, right, back, front, d = 0 gives 1, 3, 2, 0 and d = 1 gives 0, 2, 1, 3.
    // The side the belt points at has rotation 3, so it gets tile sideBase + 0; for d = 0 that is
    // the right side, for d = 1 the front. This needs the four side tiles to be consecutive.
    const int32_t rots[4] = {(c + d + 2) & 3, (c + d) & 3, (5 - c + d) & 3, (7 - c + d) & 3};
    slabSides(
        gen, x, y, z, GroundWord::BELT, p, [&](int32_t k) { return sideBase + 3 - rots[k]; },
        [&](int32_t k) { return rots[k]; });
}

// Adds a lip over the belt for each side neighbour that feeds into it, looking one level up or
// down where a ramp shifts the neighbour.
void GenerateGround::beltLips(GenerateChunk* gen, int32_t x, int32_t y, int32_t z, int32_t d, bool p) {
    const int64_t W = area->getWidth(), H = area->getHeight();
    const int32_t below = rampBits(x, y, int32_t(uint32_t(z) - 1));
    // The side feeders of a belt along x lie across y, and the other way round. Per
    // neighbour: offset, the ramp bit of this cell's floor that sinks it, the ramp bit of
    // its own cell that lifts it, and the direction that feeds this belt.
    struct Feeder {
        int32_t dx, dy, sinks, lifts, feeds;
    };
    static constexpr Feeder acrossY[2] = {{0, -1, Material::RAMP_FRONT, Material::RAMP_BACK, 1},
                                          {0, 1, Material::RAMP_BACK, Material::RAMP_FRONT, 3}};
    static constexpr Feeder acrossX[2] = {{-1, 0, Material::RAMP_RIGHT, Material::RAMP_LEFT, 0},
                                          {1, 0, Material::RAMP_LEFT, Material::RAMP_RIGHT, 2}};
    for (const Feeder& f : (d & 1) ? acrossX : acrossY) {
        // Widened to 64 bits so that stepping off the lowest or highest coordinate fails the
        // bounds test instead of wrapping back into range.
        const int64_t nx = int64_t(x) + f.dx, ny = int64_t(y) + f.dy;
        if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
        int32_t nz = z;
        if (below & f.sinks)
            nz = int32_t(uint32_t(z) - 1);
        else if (rampBits(int32_t(nx), int32_t(ny), z) & f.lifts)
            nz = int32_t(uint32_t(z) + 1);
        // A splitter counts as a feeder whatever its direction, while a belt must point at this
        // cell. The lip is turned to the feeding direction, not to that of this belt.
        const int32_t n = area->getGround(int32_t(nx), int32_t(ny), nz);
        if ((n & GroundWord::SPLITTER) || GroundWord::beltDir(n) == f.feeds)
            addQuad(gen, x, y, z, x, y, beltOffset_, 1, 1, GroundInfo::BELT_LIP, kTop, f.feeds, 0, p);
    }
}

void GenerateGround::drainCell(GenerateChunk* gen, int32_t x, int32_t y, int32_t z) {
    // Drains glow whether powered or not.
    addQuad(gen, x, y, z, x, y, beltOffset_, 1, 1, GroundInfo::DRAIN, kTop, 0, 0, true);
    // From here on this is the belt's slab with the drain's own tiles. A drain has no direction,
    // so its side rotations are fixed and equal those of a belt with d = 0.
    if (!(beltDepth_ > 0)) return;
    const double pb = beltOffset_ - beltDepth_;
    const Material* below = materialAt(x, y, int32_t(uint32_t(z) - 1));
    if (!below || !(below->flags & Material::FLAG_OPAQUE_TOP))
        addQuad(gen, x, y, z, x, y, pb, 1, 1, GroundInfo::DRAIN, kBottom, 0, 0, true);
    static constexpr int32_t tiles[4] = {GroundInfo::DRAIN_LEFT, GroundInfo::DRAIN_RIGHT, GroundInfo::DRAIN_UP,
                                         GroundInfo::DRAIN_DOWN};
    static constexpr int32_t rots[4] = {1, 3, 2, 0};
    slabSides(
        gen, x, y, z, GroundWord::DRAIN, true, [](int32_t k) { return tiles[k]; }, [](int32_t k) { return rots[k]; });
}

// Draws the sides of a belt or drain slab that have no neighbour of the same kind. k runs left,
// right, back, front, matching neighbour bits 1, 2, 4 and 8; tileOf and rotOf receive that k, so
// their tables must keep this order.
template <class TileOf, class RotOf>
void GenerateGround::slabSides(GenerateChunk* gen, int32_t x, int32_t y, int32_t z, int32_t kind, bool emissive,
                               TileOf tileOf, RotOf rotOf) {
    const int32_t n = GroundRenderer::getNeighbors(area.get(), x, y, z, kind, false);
    const double pb = beltOffset_ - beltDepth_;
    // Each wall stands DELTA outside its cell, away from the coplanar boundary with the next one.
    const double ox[4] = {x - DELTA, x + 1 + DELTA, double(x), double(x)};
    const double oy[4] = {double(y), double(y), y - DELTA, y + 1 + DELTA};
    const int32_t sides[4] = {kLeft, kRight, kBack, kFront};
    for (int32_t k = 0; k < 4; ++k)
        if (!(n & (1 << k)))
            addQuad(gen, x, y, z, ox[k], oy[k], pb, 1, beltDepth_, tileOf(k), sides[k], rotOf(k), 0, emissive);
}

// Draws a square centre and, on each side, either an arm to the cell's edge or a wall that closes
// the centre.
void GenerateGround::cableCell(GenerateChunk* gen, int32_t x, int32_t y, int32_t z, int32_t w) {
    const double cw = cableWidth_, ch = cableHeight_;
    const bool p = (w & GroundWord::POWERED) != 0;
    const int32_t lines = GroundWord::LADDER | GroundWord::CABLE_SWITCH;
    // `conn` holds the sides that continue the line, and `any` also those with a belt or drain.
    // The difference decides whether an arm stays level or dives.
    const int32_t conn = GroundRenderer::getNeighbors(area.get(), x, y, z, lines, false);
    const int32_t any =
        GroundRenderer::getNeighbors(area.get(), x, y, z, lines | GroundWord::BELT | GroundWord::DRAIN, true);
    // An isolated cable gets all four arms, and since `conn` is then 0 they all dive to the floor.
    // A switch without the CABLE bit shows only its closed centre.
    const bool alone = any == 0 && (w & GroundWord::CABLE);
    addQuad(gen, x, y, z, x + left, y + left, ch, cw, cw, GroundInfo::CABLE_CENTER_TOP, kTop, 0, 0, p);
    const Material* below = materialAt(x, y, int32_t(uint32_t(z) - 1));
    if (!below || !(below->flags & Material::FLAG_OPAQUE_TOP))
        addQuad(gen, x, y, z, x + left, y + left, 0, cw, cw, GroundInfo::CABLE_CENTER_TOP, kBottom, 0, 0, p);
    struct Side {
        int32_t bit, rampBit;
        bool alongX;
        double armX, armY, faceX, faceY;
        int32_t face;
    };
    // With left 0.375 and right 0.625, the left arm covers 0 to 0.375, the centre 0.375 to 0.625
    // and the right arm 0.625 to 1. armX and armY are where an arm starts; faceX and faceY place
    // the wall that closes that side instead.
    const Side sides[4] = {{1, Material::RAMP_LEFT, true, 0, left, left, left, kLeft},
                           {2, Material::RAMP_RIGHT, true, right, left, right, left, kRight},
                           {4, Material::RAMP_BACK, false, left, 0, left, left, kBack},
                           {8, Material::RAMP_FRONT, false, left, right, left, right, kFront}};
    for (const Side& sd : sides) {
        if (!alone && !(any & sd.bit)) {
            addQuad(gen, x, y, z, x + sd.faceX, y + sd.faceY, 0, cw, ch, GroundInfo::CABLE_CENTER, sd.face, 0, 0, p);
            continue;
        }
        // An arm toward something that is not a line (a belt, a drain) dives to the floor at
        // the cell's edge.
        const int32_t drop = (conn & sd.bit) ? 0 : sd.rampBit;
        cableArm(gen, x, y, z, x + sd.armX, y + sd.armY, p, drop, sd.alongX);
    }
}

void GenerateGround::ladderCell(GenerateChunk* gen, int32_t x, int32_t y, int32_t z, int32_t w) {
    const double lt = ladderThickness_;
    const bool p = (w & GroundWord::POWERED) != 0;
    for (int32_t i = 0; i < 4; ++i) {
        // The four ladder bits are consecutive, and their index doubles as the direction passed to
        // the helpers. A cell can carry ladders on several walls.
        const int32_t bit = GroundWord::LADDER_R << i;
        if (!(w & bit)) continue;
        // With thickness 0.1 the posts cover 0.05 to 0.15 and 0.85 to 0.95 along the wall, half a
        // thickness in from each end.
        const double posts[2] = {lt * 0.5, 1 - lt * 1.5};
        for (double along : posts) addCubeD(gen, x, y, z, along, 0, i, p);
        // Rungs at 0.25 and 0.75 stay half a cell apart across stacked ladders as well.
        addCubeR(gen, x, y, z, 0, 0.25, i, p);
        addCubeR(gen, x, y, z, 0, 0.75, i, p);
        // A ladder running on into the next cell shows no cap at that end.
        if (!(area->getGround(x, y, int32_t(uint32_t(z) + 1)) & bit))
            for (double along : posts) addQuadFace(gen, x, y, z, along, 1.0, i, kTop, p);
        if (!(area->getGround(x, y, int32_t(uint32_t(z) - 1)) & bit))
            for (double along : posts) addQuadFace(gen, x, y, z, along, 0, i, kBottom, p);
    }
}

void GenerateGround::addCubeH(GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double px, double py, bool emissive,
                              int32_t drop) {
    cableArm(gen, x, y, z, px, py, emissive, drop, true);
}

void GenerateGround::addCubeV(GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double px, double py, bool emissive,
                              int32_t drop) {
    cableArm(gen, x, y, z, px, py, emissive, drop, false);
}

void GenerateGround::cableArm(GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double px, double py, bool emissive,
                              int32_t drop, bool alongX) {
    const double cw = cableWidth_, ch = cableHeight_;
    // Two walls, the top, and the underside where the floor below does not hide it; the
    // flat faces of a y arm turn their texture a quarter so its length runs along the arm.
    const int32_t low = alongX ? kBack : kLeft, high = alongX ? kFront : kRight, rot = alongX ? 0 : 1;
    // The length must be `left` itself, not an equal expression: addQuad recognises an arm by
    // comparing du or dv with it exactly.
    const double du = alongX ? left : cw, dv = alongX ? cw : left;
    addQuad(gen, x, y, z, px, py, 0, left, ch, GroundInfo::CABLE_SIDE, low, 0, drop, emissive);
    addQuad(gen, x, y, z, px + (alongX ? 0 : cw), py + (alongX ? cw : 0), 0, left, ch, GroundInfo::CABLE_SIDE, high, 0,
            drop, emissive);
    addQuad(gen, x, y, z, px, py, ch, du, dv, GroundInfo::CABLE_TOP, kTop, rot, drop, emissive);
    const Material* below = materialAt(x, y, int32_t(uint32_t(z) - 1));
    if (!below || !(below->flags & Material::FLAG_OPAQUE_TOP))
        addQuad(gen, x, y, z, px, py, 0, du, dv, GroundInfo::CABLE_TOP, kBottom, rot, drop, emissive);
}

// Draws the upright faces of one post, a square column a full cell high. Its ends are left open
// for ladderCell to close with addQuadFace.
void GenerateGround::addCubeD(GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double along, double pz, int32_t dir,
                              bool emissive) {
    const double lt = ladderThickness_;
    // Lateral, outward, lateral, inward; the inward face shows only through a see-through cell.
    static constexpr int32_t order[4][4] = {{kBack, kRight, kFront, kLeft},
                                            {kLeft, kFront, kRight, kBack},
                                            {kFront, kLeft, kBack, kRight},
                                            {kRight, kBack, kLeft, kFront}};
    static constexpr int32_t tiles[4] = {GroundInfo::LADDER_BAR_SIDE, GroundInfo::LADDER_BAR_FRONT,
                                         GroundInfo::LADDER_BAR_SIDE, GroundInfo::LADDER_BAR_FRONT};
    double bx, by;
    wallFootprint(x, y, dir, along, lt, bx, by);
    // The inward face is last in each row of `order`, so leaving it out is just a matter of
    // stopping at three.
    const int32_t faces = seeThrough(x, y, z) ? 4 : 3;
    for (int32_t k = 0; k < faces; ++k) {
        double ox, oy;
        boxFaceOrigin(order[dir & 3][k], bx, by, lt, lt, ox, oy);
        // followRamp is off for ladder parts, so they keep their height even when the cell stands
        // on a ramp.
        addQuad(gen, x, y, z, ox, oy, pz, lt, 1.0, tiles[k], order[dir & 3][k], 0, 0, emissive, false);
    }
}

void GenerateGround::addCubeR(GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double along, double h, int32_t dir,
                              bool emissive) {
    // The rung fills the gap between the posts. With lt 0.1 it starts 0.15 along the wall and is 1
    // - 0.3 = 0.7 long, ending at 0.85 where the second post begins.
    const double lt = ladderThickness_, ov = ladderOverhang_, span = 1 - 3 * lt;
    const bool acrossX = (dir & 1) == 0;  // RIGHT and LEFT stand across x
    const double ex = acrossX ? lt : span, ey = acrossX ? span : lt;
    const int32_t r = acrossX ? 1 : 0;
    double bx, by, ox, oy;
    wallFootprint(x, y, dir, along + 1.5 * lt, lt, bx, by);
    addQuad(gen, x, y, z, bx, by, h, ex, ey, GroundInfo::LADDER_RUNG_BOTTOM, kBottom, r, 0, emissive, false);
    const int32_t out = GroundRenderer::dirToSide(dir & 3);
    boxFaceOrigin(out, bx, by, ex, ey, ox, oy);
    // The front hangs `ov` below the rung and reaches up to its top: with h 0.25, ov 0.05 and lt
    // 0.1 it covers 0.2 to 0.35.
    addQuad(gen, x, y, z, ox, oy, h - ov, span, ov + lt, GroundInfo::LADDER_RUNG_FRONT, out, 0, 0, emissive, false);
    addQuad(gen, x, y, z, bx, by, h + lt, ex, ey, GroundInfo::LADDER_RUNG_TOP, kTop, r, 0, emissive, false);
    if (!seeThrough(x, y, z)) return;
    const int32_t in = GroundRenderer::dirToSide((dir + 2) & 3);
    boxFaceOrigin(in, bx, by, ex, ey, ox, oy);
    addQuad(gen, x, y, z, ox, oy, h - ov, span, ov + lt, GroundInfo::LADDER_RUNG_FRONT, in, 0, 0, emissive, false);
}

void GenerateGround::addQuadFace(GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double along, double pz,
                                 int32_t dir, int32_t face, bool emissive) {
    const double lt = ladderThickness_;
    double bx, by;
    wallFootprint(x, y, dir, along, lt, bx, by);
    addQuad(gen, x, y, z, bx, by, pz, lt, lt, GroundInfo::LADDER_CAP, face, 0, 0, emissive, false);
}

// Writes one vertex into a caller's buffer. `index` counts vertices, and one that doesn't fit
// entirely leaves the buffer unchanged. With a material, z is passed through getRampZ at the
// position relative to cell (ix, iy).
void GenerateGround::setVertex(rt::Float32Array* buffer, int32_t index, double x, double y, const Material* material,
                               int32_t ix, int32_t iy, double z, double w, int32_t tile, double fu, double fv,
                               bool emissive) {
    auto& d = rt::checkNotNull(buffer)->data;
    // Multiplied in 64 bits so that a huge index fails the range check instead of overflowing past
    // it.
    const int64_t at = int64_t(index) * VERTEX_FLOATS;
    if (at < 0 || at + VERTEX_FLOATS > int64_t(d.size())) return;
    float* v = d.data() + at;
    v[0] = float(x), v[1] = float(y);
    v[2] = float(material ? GroundRenderer::getRampZ(material, x - ix, y - iy, z) : z);
    v[3] = float(w);
    writeTexture(v, tile, fu, fv, emissive);
}

// The static form takes finished texture and emission coordinates, so it needs no piece rectangles
// or scales. It applies the same range rule as setVertex.
void GenerateGround::setVertex_(rt::Float32Array* buffer, int32_t index, double x, double y, double z, double w,
                                 double tu, double tv, double eu, double ev) {
    auto& d = rt::checkNotNull(buffer)->data;
    const int64_t at = int64_t(index) * VERTEX_FLOATS;
    if (at < 0 || at + VERTEX_FLOATS > int64_t(d.size())) return;
    const double values[VERTEX_FLOATS] = {x, y, z, w, tu, tv, eu, ev};
    for (int32_t i = 0; i < VERTEX_FLOATS; ++i) d[size_t(at + i)] = float(values[i]);
}

// Both constructor arguments default to null, so the constructor has to cope with a missing area
// and chunk. The origin and scale fields are exposed as well and can change after construction.
void GenerateGround::reflect(rt::ClassBuilder<GenerateGround>& c) {
    c.name("world.GenerateGround")
        .ctor<rt::Ref<Area>, quonda::voxels::world::Chunk*>({rt::Dynamic(), rt::Dynamic()})
        .field("area", &GenerateGround::area)
        .field("ix1", &GenerateGround::ix1)
        .field("iy1", &GenerateGround::iy1)
        .field("ix2", &GenerateGround::ix2)
        .field("iy2", &GenerateGround::iy2)
        .field("left", &GenerateGround::left)
        .field("right", &GenerateGround::right)
        .field("sx", &GenerateGround::sx)
        .field("sy", &GenerateGround::sy)
        .field("sz", &GenerateGround::sz)
        .field("hasLip", &GenerateGround::hasLip)
        .method("setVertex", &GenerateGround::setVertex)
        .staticMethod("__setVertex", &GenerateGround::setVertex_)
        .staticField("EMPTY", &GenerateGround::EMPTY)
        .staticField("DIRS", &GenerateGround::DIRS);
}

}  // namespace world
