/*
 * Keeps one chunk's ground mesh up to date on demand and works out how ground cells connect.
 * Changes set bits in dirty through update; the next canRender or render sees the ground bit and
 * runs doUpdate, which has GenerateGround write quads into the mesher's shared output and then
 * copies them into this renderer's own vertex storage. The water bit waits for getWater instead.
 * The direction, ramp and neighbour helpers are static and depend on no renderer, so scripts can
 * call them for cells of an area without a mesh.
 */
#include "world/ground/GroundRenderer.h"

#include <algorithm>
#include <cmath>

#include <string>

#include "platform/graphics4/VertexData.h"
#include "quonda/renderer/CachedVertices.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/GenThread.h"
#include "quonda/voxels/world/GenerateChunk.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"
#include "runtime/ScriptException.h"
#include "world/area/Area.h"
#include "world/ground/GenerateGround.h"
#include "world/ground/GroundWord.h"
#include "world/power/PowerNetwork.h"
#include "world/base/WorldTrace.h"

namespace world {

// The reference is bound to a heap object that is never deleted, so no destructor releases the
// format at program exit.
rt::Ref<platform::graphics4::VertexStructure>& GroundRenderer::FORMAT =
    *new rt::Ref<platform::graphics4::VertexStructure>();

GroundRenderer::GroundRenderer(rt::Ref<Area> area_, rt::Ref<quonda::voxels::world::Chunk> chunk_)
    : QuadRenderable(8, getFormat(), 1),
      chunk(std::move(chunk_)),
      dirty(GROUND_DIRTY | WATER_DIRTY),
      area(std::move(area_)) {
    // The base class got room for eight quads but none is written yet; zero keeps canRender false
    // until a rebuild finds ground.
    quad_count = 0;
    // The parameters were moved from in the initializer list, so the members are handed on.
    gen_ = rt::make<GenerateGround>(area, chunk.get());
}

rt::Ref<platform::graphics4::VertexStructure> GroundRenderer::getFormat() {
    if (!FORMAT) {
        auto s = rt::make<platform::graphics4::VertexStructure>();
        // The two entries add up to the eight floats of GenerateGround::VERTEX_FLOATS. doUpdate
        // copies raw floats, so this layout and the writers have to change together.
        s->add(rt::String("vPos"), platform::graphics4::VertexData::Float32_4X);
        s->add(rt::String("vTexCoord"), platform::graphics4::VertexData::Float32_4X);
        FORMAT = s;
    }
    return FORMAT;
}

// One change may set both marks. Nothing is rebuilt here, so many changes between two draws cost
// one rebuild.
void GroundRenderer::update(int32_t changed) {
    if (changed & 0x1FFF) dirty |= GROUND_DIRTY;
    if (changed & GroundWord::HAS_WATER) dirty |= WATER_DIRTY;
}

bool GroundRenderer::canRender() {
    if (dirty & GROUND_DIRTY) doUpdate();
    return quad_count >= 1;
}

void GroundRenderer::doUpdate() {
    // Cleared before the early returns, so a missing chunk or an empty result also counts as done
    // and is not tried again at every draw.
    dirty &= ~GROUND_DIRTY;
    if (!chunk || !gen_) {
        quad_count = 0;
        return;
    }
    // The callback captures this reference by value, which keeps the generator alive even if the
    // __gen field is replaced.
    rt::Ref<GenerateGround> gen = gen_;
    gen->readPieces();  // scripts may have moved a piece since the last rebuild
    const rt::Ref<quonda::voxels::world::GenerateChunk> job = quonda::voxels::world::GenerateChunk::generateCustom(
        chunk.get(), [gen](quonda::voxels::world::GenerateChunk* j, quonda::voxels::world::GenThread* t) {
            gen->handleGround(t, j);
        });
    // Taking the count also resets it, so each warning covers the quads lost since the last one.
    if (const int32_t lost = gen->takeDropped())
        WorldTrace::say("WARNING: the ground of chunk " + std::to_string(chunk->x) + "," + std::to_string(chunk->y) +
                            "," + std::to_string(chunk->z) + " needs more room than the mesher has; " +
                            std::to_string(lost) + " quads left out",
                        "GroundRenderer", "doUpdate", 0);
    const int32_t n = job ? job->vertexCount : 0;
    if (n <= 0) {
        quad_count = 0;
        return;
    }
    // Four vertices make a quad: 40 vertices give 10 quads, and the storage must then hold at
    // least 40 vertices.
    quad_count = n >> 2;
    // The storage only grows, so a chunk whose ground comes and goes does not reallocate.
    // The vertex storage is a field scripts can clear: then drawing it is a null reference.
    quonda::renderer::CachedVertices& v = *rt::checkNotNull(vertices.get());
    if (quad_count * 4 > v.vertexCount) v.resize(quad_count * 4);
    rt::Ref<rt::Float32Array> data = v.lock();
    // updateWater's job writes to this same output, so the quads are copied out before another job
    // can replace them.
    const auto& out = quonda::voxels::world::GenerateChunk::output()->data;
    // The smaller size keeps the copy inside both arrays. It may carry floats beyond the last new
    // quad; quad_count does not include those.
    const size_t count = std::min(out.size(), data->data.size());
    std::copy(out.begin(), out.begin() + ptrdiff_t(count), data->data.begin());
    v.unlock();
}

void GroundRenderer::render(platform::graphics4::Graphics* g) {
    // Covers a caller that draws without asking canRender first.
    if (dirty & GROUND_DIRTY) doUpdate();
    QuadRenderable::render(g);
}

void GroundRenderer::dispose() {
    QuadRenderable::dispose();
    if (water) water->dispose();
}

// The longer component decides: (-3, 2) gives LEFT and (2, 2) gives UP. A zero vector ends at
// DOWN.
int32_t GroundRenderer::getDirFromXY(double dx, double dy) {
    // A tie goes to the y axis.
    if (std::abs(dx) > std::abs(dy)) return dx > 0 ? GroundWord::RIGHT : GroundWord::LEFT;
    return dy > 0 ? GroundWord::UP : GroundWord::DOWN;
}

// Directions 0, 1, 2, 3 give sides 3, 5, 2, 4: the low bit picks the pair, the next bit the side
// within it.
int32_t GroundRenderer::dirToSide(int32_t dir) {
    return (dir & 1) ? 5 - (dir >> 1) : 3 - (dir >> 1);
}

int32_t GroundRenderer::getDirFromFacing(const quonda::renderer::Point* facing) {
    rt::checkNotNull(facing);
    return getDirFromXY(facing->x, facing->y);
}

void GroundRenderer::getFacingFromDir(int32_t dir, quonda::renderer::Point* out) {
    rt::checkNotNull(out);
    // Directions turn from +x through +y and -x to -y, so two steps on is the opposite one.
    static constexpr double xs[] = {1, 0, -1, 0}, ys[] = {0, 1, 0, -1};
    if (dir < 0 || dir > 3)
        out->set(0, 0, 0, 1);
    else
        out->set(xs[dir], ys[dir], 0, 1);
}

double GroundRenderer::getRampZ(const quonda::voxels::world::Material* material, double x, double y, double z) {
    using quonda::voxels::world::Material;
    int32_t r = rt::checkNotNull(material)->ramp;
    // A ceiling slope leaves the floor flat, so z comes back unchanged.
    if (r & Material::RAMP_TOP) r = 0;
    if (!(r & Material::RAMP_BOTTOM)) return z;
    // The first matching bit wins. At x = 0.25 a left ramp gives z - 0.25 and a right ramp z -
    // 0.75: left falls toward +x, right toward -x.
    if (r & Material::RAMP_LEFT) return z - x;
    if (r & Material::RAMP_RIGHT) return z + x - 1;
    if (r & Material::RAMP_BACK) return z - y;
    if (r & Material::RAMP_FRONT) return z + y - 1;
    return z;
}

bool GroundRenderer::isNeighbor(Area* area, bool down, int32_t x, int32_t y, int32_t z, int32_t mask) {
    Area& a = *rt::checkNotNull(area);
    if (a.getGround(x, y, z) & mask) return true;
    // A ladder above or below belongs to that cell's wall, not to this cell's line.
    const int32_t other = mask & ~GroundWord::LADDER;
    // The cell above is tested whatever down says. With a mask of ladder bits alone, other is zero
    // and only the cell itself can match.
    if (int64_t(z) < int64_t(a.getDepth()) - 1 && (a.getGround(x, y, z + 1) & other)) return true;
    return down && z >= 1 && (a.getGround(x, y, z - 1) & other) != 0;
}

namespace {

// Zero when the cell below has no material or a ceiling slope. The unsigned subtraction wraps at
// the lowest z instead of overflowing.
int32_t groundRampBelow(world::Area& a, int32_t x, int32_t y, int32_t z) {
    using quonda::voxels::world::Material;
    const Material* m =
        quonda::voxels::world::Materials::get_materials()->get(a.getIndex(x, y, int32_t(uint32_t(z) - 1)));
    const int32_t r = m ? m->ramp : 0;
    return (r & Material::RAMP_TOP) ? 0 : r;
}

rt::Dynamic groundPowerGroup(world::Area& a, int32_t x, int32_t y, int32_t z) {
    if (!a.power || !a.power->tile_groups) return rt::Dynamic();
    // Each coordinate is shifted by 512 into ten bits of its own, so -512 to 511 stay distinct:
    // (1, 2, 3) packs 513, 514 and 515. The shift matters at the border, where powerNeighbors asks
    // for x - 1 = -1.
    const uint32_t key = uint32_t(x + 512) + uint32_t(y + 512) * 1024u + uint32_t(z + 512) * 1048576u;
    return a.power->tile_groups->get(int32_t(key));
}

// Groups match by object identity. A cell without a group never matches, not even another such
// cell.
bool samePowerGroup(const rt::Dynamic& a, const rt::Dynamic& b) {
    return !b.isNull() && a.asObject() == b.asObject();
}

}  // namespace

int32_t GroundRenderer::getNeighbors(Area* area, int32_t x, int32_t y, int32_t z, int32_t mask, bool power) {
    using quonda::voxels::world::Material;
    Area& a = *rt::checkNotNull(area);
    // A ramp under the cell lets a line go on one level lower, but only at its low end: a right
    // ramp falls toward -x, so only the -x neighbour may also match below. With power, all four
    // sides look below.
    const int32_t r = groundRampBelow(a, x, y, z);
    const int64_t w = a.getWidth(), h = a.getHeight();
    int32_t flags = 0;
    if (x >= 1 && isNeighbor(&a, power || (r & Material::RAMP_RIGHT), x - 1, y, z, mask)) flags |= 1;
    if (x < w - 1 && isNeighbor(&a, power || (r & Material::RAMP_LEFT), x + 1, y, z, mask)) flags |= 2;
    if (y >= 1 && isNeighbor(&a, power || (r & Material::RAMP_FRONT), x, y - 1, z, mask)) flags |= 4;
    if (y < h - 1 && isNeighbor(&a, power || (r & Material::RAMP_BACK), x, y + 1, z, mask)) flags |= 8;
    if (!power) return flags;
    return powerNeighbors(a, x, y, z, mask, flags);
}

// Only adds to the flags getNeighbors found, never clears one.
int32_t GroundRenderer::powerNeighbors(Area& a, int32_t x, int32_t y, int32_t z, int32_t mask, int32_t flags) {
    // Needs every bit of CABLE_SWITCH in the mask, not just one of them. Ladders in the cell below
    // then join toward the side they stand on.
    if ((mask & GroundWord::CABLE_SWITCH) == GroundWord::CABLE_SWITCH) {
        const int32_t b = a.getGround(x, y, int32_t(uint32_t(z) - 1));
        if (b & GroundWord::LADDER_L) flags |= 1;
        if (b & GroundWord::LADDER_R) flags |= 2;
        if (b & GroundWord::LADDER_U) flags |= 8;
        if (b & GroundWord::LADDER_D) flags |= 4;
    }
    const rt::Dynamic g = groundPowerGroup(a, x, y, z);
    if (g.isNull()) return flags;
    // A line ending in this cell reaches across it to a powered structure of its own group.
    const int32_t n = GroundWord::LADDER | GroundWord::CABLE_SWITCH;
    const int64_t w = a.getWidth(), h = a.getHeight();
    // The structure and the bit lie on opposite sides: at x = 5, a structure at 6 and a cell of
    // the same group at 4 set bit 1, toward -x. The else allows one such bit per axis, with the
    // structure on the + side tried first.
    if (x < w - 1 && isNeighbor(&a, true, x + 1, y, z, n) && samePowerGroup(g, groundPowerGroup(a, x - 1, y, z)))
        flags |= 1;
    else if (x >= 1 && isNeighbor(&a, true, x - 1, y, z, n) && samePowerGroup(g, groundPowerGroup(a, x + 1, y, z)))
        flags |= 2;
    if (y < h - 1 && isNeighbor(&a, true, x, y + 1, z, n) && samePowerGroup(g, groundPowerGroup(a, x, y - 1, z)))
        flags |= 4;
    else if (y >= 1 && isNeighbor(&a, true, x, y - 1, z, n) && samePowerGroup(g, groundPowerGroup(a, x, y + 1, z)))
        flags |= 8;
    return flags;
}

void GroundRenderer::reflect(rt::ClassBuilder<GroundRenderer>& c) {
    // Scripts depend on these names. getWaterVertexHeight is bound to the variant taking the cell
    // as an array, and the ground word helpers appear here as statics of the renderer.
    c.name("world.GroundRenderer")
        .parent<quonda::renderer::QuadRenderable>()
        .ctor<rt::Ref<Area>, rt::Ref<quonda::voxels::world::Chunk>>({rt::Dynamic(), rt::Dynamic()})
        .field("chunk", &GroundRenderer::chunk)
        .field("dirty", &GroundRenderer::dirty)
        .field("area", &GroundRenderer::area)
        .field("__gen", &GroundRenderer::gen_)
        .field("water", &GroundRenderer::water)
        .staticField("FORMAT", &GroundRenderer::FORMAT)
        .method("update", &GroundRenderer::update)
        .method("doUpdate", &GroundRenderer::doUpdate)
        .method("getWater", &GroundRenderer::getWater)
        .method("updateWater", &GroundRenderer::updateWater)
        .method("getWaterBounds", &GroundRenderer::getWaterBounds)
        .method("getWaterVertexHeight", &GroundRenderer::waterVertexHeightByName)
        .method("setVertex", &GroundRenderer::setVertex)
        .staticMethod("getFormat", &GroundRenderer::getFormat)
        .staticMethod("getDir", &GroundWord::dir)
        .staticMethod("setDir", &GroundWord::withDir)
        .staticMethod("hasWater", &GroundWord::hasWater)
        .staticMethod("getWaterLevel", &GroundWord::waterLevel)
        .staticMethod("setWaterLevel", &GroundWord::withWaterLevel)
        .staticMethod("oppositeDir", &GroundWord::oppositeDir)
        .staticMethod("getLadderFlag", &GroundWord::ladderFlag)
        .staticMethod("getBeltDir", &GroundWord::beltDir)
        .staticMethod("isBeltDir", &GroundWord::isBeltDir)
        .staticMethod("getDirFromXY", &GroundRenderer::getDirFromXY)
        .staticMethod("dirToSide", &GroundRenderer::dirToSide)
        .staticMethod("getDirFromFacing", &GroundRenderer::getDirFromFacing)
        .staticMethod("getFacingFromDir", &GroundRenderer::getFacingFromDir)
        .staticMethod("getRampZ", &GroundRenderer::getRampZ)
        .staticMethod("isNeighbor", &GroundRenderer::isNeighbor)
        .staticMethod("getNeighbors", &GroundRenderer::getNeighbors);
}

}  // namespace world
