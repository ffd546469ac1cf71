/*
 * Builds the quads of cables and ladders for a chunk and writes them as vertices into the output
 * of chunk generation. The constructor copies sizes, tiles and image scales from the area's
 * GroundInfo; the shape builders then split arms, bars and rungs into faces for addQuad. That
 * method reserves four vertices under a mutex and fills them in coordinates relative to the chunk,
 * with texture positions from writeTexture. Scripts get two writers that set a single vertex in a
 * buffer of their own choice.
 */
#include "world/GenerateGround.h"

#include <cmath>

#include "platform/Image.h"
#include "platform/Mutex.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Values.h"
#include "world/Area.h"
#include "world/AreaInfo.h"
#include "world/GroundInfo.h"
#include "world/GroundRenderer.h"

namespace world {

using quonda::voxels::world::GenerateChunk;
using quonda::voxels::world::Material;

// The reference is bound to a heap object that is never deleted, so no static destructor releases
// it at exit. DIRS is held the same way.
rt::Ref<quonda::display::Rectangle2D>& GenerateGround::EMPTY =
    *new rt::Ref<quonda::display::Rectangle2D>(rt::make<quonda::display::Rectangle2D>(0, 0, 0, 0));
// Entries come in pairs: 2 * k and 2 * k + 1 are the two in-plane axes of side pair k.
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
constexpr int32_t kBottom = 0, kTop = 1, kLeft = 2, kRight = 3, kBack = 4, kFront = 5;

// Gives the factor from image pixels to texture coordinates, 1/256 for a size of 256. A missing
// image or a size of 0 gives 1, which avoids a division by zero.
double groundImageInverse(const rt::Dynamic& image, bool height) {
    const auto* i = image.as<platform::Image>();
    if (!i) return 1;
    const int32_t n = height ? i->get_realHeight() : i->get_realWidth();
    return n > 0 ? 1.0 / n : 1;
}

// The ramp end bits of an in-plane axis: its low and high ends.
void rampEnds(const double* axis, int32_t& low, int32_t& high) {
    if (axis[0] > 0)
        low = Material::RAMP_LEFT, high = Material::RAMP_RIGHT;
    else if (axis[1] > 0)
        low = Material::RAMP_BACK, high = Material::RAMP_FRONT;
    else
        low = high = 0;
}

// The lowest corner of a footprint of extents (ex, ey) outside the cell side facing dir,
// starting `along` cells along that wall.
void wallFootprint(int32_t x, int32_t y, int32_t dir, double along, double lt, double& bx, double& by) {
    // Masking makes any dir valid. Towards lower x or y the thickness is subtracted, because the
    // box lies outside the cell but is named by its lowest corner: x 5, dir 2 and lt 0.1 give a
    // box from 4.9 to 5.
    switch (dir & 3) {
    case 0: bx = x + 1, by = y + along; break;
    case 1: bx = x + along, by = y + 1; break;
    case 2: bx = x - lt, by = y + along; break;
    default: bx = x + along, by = y - lt; break;
    }
}

// The lowest corner of side f of a box with lowest corner (bx, by) and extents (ex, ey).
void boxFaceOrigin(int32_t f, double bx, double by, double ex, double ey, double& ox, double& oy) {
    // Only the right and front sides lie away from the lowest corner; the others start at it.
    ox = bx + (f == kRight ? ex : 0);
    oy = by + (f == kFront ? ey : 0);
}

}  // namespace

GenerateGround::GenerateGround(rt::Ref<Area> area_, quonda::voxels::world::Chunk* chunk) : area(std::move(area_)) {
    // Chunk coordinates become cell coordinates, so chunk x 2 starts at cell 32. This is done
    // before the early return, so the origin is set even without a ground definition.
    if (chunk) sx = chunk->x * 16, sy = chunk->y * 16, sz = chunk->z * 16;
    GroundInfo* g = area && area->info ? area->info->groundInfo.get() : nullptr;
    if (!g) return;
    // Must be set before the tileRect call below, which reads this list.
    tiles_ = g->__ground_tiles;
    ix1 = groundImageInverse(area->getGroundTexture(), false);
    iy1 = groundImageInverse(area->getGroundTexture(), true);
    ix2 = groundImageInverse(area->getGroundEmission(), false);
    iy2 = groundImageInverse(area->getGroundEmission(), true);
    cableWidth_ = g->cableWidth, cableHeight_ = g->cableHeight;
    ladderThickness_ = g->ladderThickness, ladderOverhang_ = g->ladderOverhang;
    // Centres the cable in the cell: width 0.25 gives left 0.375 and right 0.625. An arm therefore
    // runs from the cell edge to the cable's middle piece with length left.
    left = (1 - cableWidth_) * 0.5;
    right = left + cableWidth_;
    double lip[4];
    tileRect(GroundInfo::BELT_LIP, lip);
    hasLip = lip[2] > 0 && lip[3] > 0;
}

// Fills out with x, y, width and height in pixels. No list, an index out of range or an entry that
// is not a rectangle gives four zeros, which the lip test in the constructor reads as no tile.
void GenerateGround::tileRect(int32_t tile, double out[4]) const {
    const rt::Dynamic r = tiles_ && tile >= 0 && tile < tiles_->length() ? tiles_->get(tile) : rt::Dynamic();
    const auto* rect = r.as<quonda::display::Rectangle2D>();
    if (!rect) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    out[0] = rt::toNumber(rect->x), out[1] = rt::toNumber(rect->y);
    out[2] = rt::toNumber(rect->width), out[3] = rt::toNumber(rect->height);
}

// The result can be null, so callers test it. Without an area the material of index 0 is looked
// up.
const Material* GenerateGround::materialAt(int32_t x, int32_t y, int32_t z) const {
    return quonda::voxels::world::Materials::get_materials()->get(area ? area->getIndex(x, y, z) : 0);
}

bool GenerateGround::seeThrough(int32_t x, int32_t y, int32_t z) const {
    const Material* m = materialAt(x, y, z);
    return !m || (m->flags & Material::FLAG_OPAQUE) == 0;
}

// Claims count vertices and returns the index of the first, or -1 with the count unchanged when
// they do not fit. With 100 vertices used, asking for 4 returns 100 and leaves 104; at 8 floats
// each, 832 must not exceed OUTPUT_FLOATS.
int32_t GenerateGround::reserveOutput(GenerateChunk* gen, int32_t vertexFloats, int32_t count) {
    GenerateChunk& g = *rt::checkNotNull(gen);
    // The null check comes before the lock, as an exception thrown while it is held would leave it
    // locked.
    platform::Mutex& lock = GenerateChunk::mutex();
    lock.lock();
    // Widened to 64 bits so that neither the sum nor the product can overflow before the
    // comparison.
    const int64_t first = g.vertexCount;
    const bool fits =
        vertexFloats > 0 && count >= 0 && first >= 0 && (first + count) * int64_t(vertexFloats) <= OUTPUT_FLOATS;
    if (fits) g.vertexCount = int32_t(first + count);
    lock.unlock();
    return fits ? int32_t(first) : -1;
}

void GenerateGround::writeTexture(float* v, int32_t tile, double fu, double fv, bool emissive) const {
    double r[4];
    tileRect(tile, r);
    // fu and fv are fractions of the tile. A tile at x 64 with width 32, fu 0.5 and a 256 wide
    // image gives (64 + 16) / 256 = 0.3125.
    v[4] = float(ix1 * (r[0] + fu * r[2]));
    v[5] = float(iy1 * (r[1] + fv * r[3]));
    // Without emission the quad samples the empty rectangle's corner.
    v[6] = emissive ? float(ix2 * (r[0] + fu * r[2])) : 0.0f;
    v[7] = emissive ? float(iy2 * (r[1] + fv * r[3])) : 0.0f;
}

// Writes one quad whose corner is (px, py) in cell coordinates and pz above the base of cell z.
// The face chooses the in-plane axes, rot turns the texture by quarters, and drop is a mask of
// ramp ends whose corners are lowered.
void GenerateGround::addQuad(GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double px, double py, double pz,
                             double du, double dv, int32_t tile, int32_t face, int32_t rot, int32_t drop, bool emissive,
                             bool followRamp) {
    if (face < 0 || face > 5) return;
    // The quad rests on the cell below, so that cell's ramp shapes it. Subtracting as unsigned
    // wraps at the lowest z instead of overflowing.
    const Material* ramp = followRamp ? materialAt(x, y, int32_t(uint32_t(z) - 1)) : nullptr;
    // How far a dropped corner sinks. A flat face falls by its own height to the cell's base; a
    // wall falls by pz + dv, which brings its top edge down there.
    const double e = face <= kTop ? pz : pz + dv;
    const double zl = pz + (z + DELTA - sz);
    const double* U = kGroundAxes[2 * (face / 2)];
    const double* V = kGroundAxes[2 * (face / 2) + 1];

    // P to S are the unit square's corner coordinates after the turn. At rot 0 they are 0, 1, 1, 0
    // and fu follows the first axis; at rot 1 they are 0, 0, 1, 1 and fu follows the second.
    const double theta = rot * M_PI * 0.5, c = std::cos(theta), s = std::sin(theta);
    const double P = 0.5 - (c + s) * 0.5, Q = 0.5 + (c - s) * 0.5, R = 0.5 + (c + s) * 0.5, S = 0.5 - (c - s) * 0.5;
    double h[4] = {P, Q, R, S};
    // Arms as long as `left` show half the tile: the outer half when they start on the
    // cell's lower edge.
    if (du == left || dv == left) {
        // At rot 0, h is 0, 1, 1, 0 and becomes 0.5, 1, 1, 0.5 with the shift, or 0, 0.5, 0.5, 0
        // without it. Only fu is halved.
        const double shift = (px == x || py == y) ? 0.5 : 0;
        for (double& f : h) f = f * 0.5 + shift;
    }
    // The origin and DELTA are applied after the tests above, which compare px, py, du and dv
    // exactly and would stop matching.
    px -= sx, py -= sy;
    du += DELTA, dv += DELTA;
    int32_t lowU, highU, lowV, highV;
    rampEnds(U, lowU, highU);
    rampEnds(V, lowV, highV);

    // All four vertices are claimed at once, so a quad is written whole or not at all. A refused
    // one is only counted.
    const int32_t b = reserveOutput(gen, VERTEX_FLOATS, 4);
    if (b < 0) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    float* out = GenerateChunk::output()->data.data() + int64_t(b) * VERTEX_FLOATS;
    // The magnitude is the face and a negative sign marks a turned texture; for the bottom face
    // both cases give 0.
    const double w = rot == 0 ? face : -face;
    const int32_t ix = x - sx, iy = y - sy;
    // Seen from the side the quad faces, (b, b + 1, b + 2) runs clockwise.
    const bool straight = ((face & 1) != 0) == (face / 2 == 2);
    const struct {
        int32_t i, j;
        double fu, fv;
    } corners[4] = {{0, 0, h[0], Q}, {1, 0, h[1], R}, {0, 1, h[3], P}, {1, 1, h[2], S}};
    // Corners (0, 0) and (1, 1) keep their slots while the middle two swap by face: bottom, left
    // and front keep the order, top, right and back exchange it.
    const int32_t slotOf[4] = {0, straight ? 1 : 2, straight ? 2 : 1, 3};
    for (int32_t k = 0; k < 4; ++k) {
        const auto& cn = corners[k];
        const double X = px + cn.i * du * U[0] + cn.j * dv * V[0];
        const double Y = py + cn.i * du * U[1] + cn.j * dv * V[1];
        // A corner sinks when the mask holds the end it lies on along either axis. Vertical axes
        // have no end bits, so both corners at a wall's end sink together.
        const bool dropped = (drop & (cn.i == 0 ? lowU : highU)) || (drop & (cn.j == 0 ? lowV : highV));
        double Z = zl - (dropped ? e : 0) + cn.i * du * U[2] + cn.j * dv * V[2];
        // The ramp is evaluated at the position inside the cell, so the chunk-relative cell corner
        // is subtracted first.
        if (ramp) Z = GroundRenderer::getRampZ(ramp, X - ix, Y - iy, Z);
        float* v = out + slotOf[k] * VERTEX_FLOATS;
        v[0] = float(X), v[1] = float(Y), v[2] = float(Z), v[3] = float(w);
        writeTexture(v, tile, cn.fu, cn.fv, emissive);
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
    // The arm's length must be passed as left itself, since addQuad recognises an arm by that
    // exact value.
    const double du = alongX ? left : cw, dv = alongX ? cw : left;
    addQuad(gen, x, y, z, px, py, 0, left, ch, GroundInfo::CABLE_SIDE, low, 0, drop, emissive);
    addQuad(gen, x, y, z, px + (alongX ? 0 : cw), py + (alongX ? cw : 0), 0, left, ch, GroundInfo::CABLE_SIDE, high, 0,
            drop, emissive);
    addQuad(gen, x, y, z, px, py, ch, du, dv, GroundInfo::CABLE_TOP, kTop, rot, drop, emissive);
    const Material* below = materialAt(x, y, int32_t(uint32_t(z) - 1));
    if (!below || !(below->flags & Material::FLAG_OPAQUE_TOP))
        addQuad(gen, x, y, z, px, py, 0, du, dv, GroundInfo::CABLE_TOP, kBottom, rot, drop, emissive);
}

void GenerateGround::addCubeD(GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double along, double pz, int32_t dir,
                              bool emissive) {
    const double lt = ladderThickness_;
    // Lateral, outward, lateral, inward; the inward face shows only through a see-through cell.
    static constexpr int32_t order[4][4] = {{kBack, kRight, kFront, kLeft},
                                            {kLeft, kFront, kRight, kBack},
                                            {kFront, kLeft, kBack, kRight},
                                            {kRight, kBack, kLeft, kFront}};
    // Matches the columns of order: lateral faces take the side tile, outward and inward the front
    // tile.
    static constexpr int32_t tiles[4] = {GroundInfo::LADDER_BAR_SIDE, GroundInfo::LADDER_BAR_FRONT,
                                         GroundInfo::LADDER_BAR_SIDE, GroundInfo::LADDER_BAR_FRONT};
    double bx, by;
    wallFootprint(x, y, dir, along, lt, bx, by);
    // Dropping the last face works only while the inward one stays last in each row of order.
    const int32_t faces = seeThrough(x, y, z) ? 4 : 3;
    for (int32_t k = 0; k < faces; ++k) {
        double ox, oy;
        boxFaceOrigin(order[dir & 3][k], bx, by, lt, lt, ox, oy);
        addQuad(gen, x, y, z, ox, oy, pz, lt, 1.0, tiles[k], order[dir & 3][k], 0, 0, emissive, false);
    }
}

void GenerateGround::addCubeR(GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double along, double h, int32_t dir,
                              bool emissive) {
    // The rung is shortened and starts 1.5 thicknesses in, which centres it: lt 0.1 gives a span
    // of 0.7, from 0.15 to 0.85 past along.
    const double lt = ladderThickness_, ov = ladderOverhang_, span = 1 - 3 * lt;
    const bool acrossX = (dir & 1) == 0;  // RIGHT and LEFT stand across x
    const double ex = acrossX ? lt : span, ey = acrossX ? span : lt;
    // A rung standing across x runs along y, so its flat faces need a quarter turn of the texture.
    const int32_t r = acrossX ? 1 : 0;
    double bx, by, ox, oy;
    wallFootprint(x, y, dir, along + 1.5 * lt, lt, bx, by);
    addQuad(gen, x, y, z, bx, by, h, ex, ey, GroundInfo::LADDER_RUNG_BOTTOM, kBottom, r, 0, emissive, false);
    const int32_t out = GroundRenderer::dirToSide(dir & 3);
    boxFaceOrigin(out, bx, by, ex, ey, ox, oy);
    // The front starts ov below the rung and is ov + lt high, so it hangs under the bottom face
    // and ends level with the top.
    addQuad(gen, x, y, z, ox, oy, h - ov, span, ov + lt, GroundInfo::LADDER_RUNG_FRONT, out, 0, 0, emissive, false);
    addQuad(gen, x, y, z, bx, by, h + lt, ex, ey, GroundInfo::LADDER_RUNG_TOP, kTop, r, 0, emissive, false);
    if (!seeThrough(x, y, z)) return;
    const int32_t in = GroundRenderer::dirToSide((dir + 2) & 3);
    boxFaceOrigin(in, bx, by, ex, ey, ox, oy);
    addQuad(gen, x, y, z, ox, oy, h - ov, span, ov + lt, GroundInfo::LADDER_RUNG_FRONT, in, 0, 0, emissive, false);
}

// Adds a square cap on the footprint that addCubeD uses for the same along and dir, so it lines up
// with the bar.
void GenerateGround::addQuadFace(GenerateChunk* gen, int32_t x, int32_t y, int32_t z, double along, double pz,
                                 int32_t dir, int32_t face, bool emissive) {
    const double lt = ladderThickness_;
    double bx, by;
    wallFootprint(x, y, dir, along, lt, bx, by);
    addQuad(gen, x, y, z, bx, by, pz, lt, lt, GroundInfo::LADDER_CAP, face, 0, 0, emissive, false);
}

void GenerateGround::setVertex(rt::Float32Array* buffer, int32_t index, double x, double y, const Material* material,
                               int32_t ix, int32_t iy, double z, double w, int32_t tile, double fu, double fv,
                               bool emissive) {
    auto& d = rt::checkNotNull(buffer)->data;
    const int64_t at = int64_t(index) * VERTEX_FLOATS;
    // An index outside the buffer is ignored, and the whole vertex must fit, not just its first
    // float.
    if (at < 0 || at + VERTEX_FLOATS > int64_t(d.size())) return;
    float* v = d.data() + at;
    v[0] = float(x), v[1] = float(y);
    // Here ix and iy are the cell's corner in the same coordinates as x and y. Without a material
    // z is kept.
    v[2] = float(material ? GroundRenderer::getRampZ(material, x - ix, y - iy, z) : z);
    v[3] = float(w);
    writeTexture(v, tile, fu, fv, emissive);
}

void GenerateGround::__setVertex(rt::Float32Array* buffer, int32_t index, double x, double y, double z, double w,
                                 double tu, double tv, double eu, double ev) {
    auto& d = rt::checkNotNull(buffer)->data;
    const int64_t at = int64_t(index) * VERTEX_FLOATS;
    if (at < 0 || at + VERTEX_FLOATS > int64_t(d.size())) return;
    // The order is position, w, colour texture, emission texture, the same layout addQuad writes.
    // Texture values are stored as given, with no tile lookup.
    const double values[VERTEX_FLOATS] = {x, y, z, w, tu, tv, eu, ev};
    for (int32_t i = 0; i < VERTEX_FLOATS; ++i) d[size_t(at + i)] = float(values[i]);
}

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
        .staticMethod("__setVertex", &GenerateGround::__setVertex)
        .staticField("EMPTY", &GenerateGround::EMPTY)
        .staticField("DIRS", &GenerateGround::DIRS);
}

}  // namespace world
