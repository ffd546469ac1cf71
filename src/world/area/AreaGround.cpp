// Ground word changes of an area: storing a word, marking the chunk renderers that draw the
// cell, announcing "update_ground" and handing water and drain changes to the flow.
#include "quonda/voxels/world/Chunk.h"
#include "runtime/ScriptException.h"
#include "world/items/Action.h"
#include "world/area/Area.h"
#include "world/ground/GroundEvent.h"
#include "world/ground/GroundRenderer.h"
#include "world/ground/GroundWord.h"

namespace world {

using quonda::voxels::world::Chunk;

namespace {

// Every bit below the water level: what the ground mesh draws.
constexpr int32_t kGroundMeshBits = GroundWord::WATER - 1;

int32_t wrapAdd(int32_t v, int32_t d) {
    return int32_t(uint32_t(v) + uint32_t(d));
}

}  // namespace

// Returns the word the cell held before, or 0 outside the area, where nothing is stored. A missing
// chunk is made even when the word is 0.
int32_t Area::setGround(int32_t x, int32_t y, int32_t z, int32_t word) {
    const int32_t cx = x >> 4, cy = y >> 4, cz = z >> 4;
    if (!inBounds(cx, cy, cz)) return 0;
    Chunk* c = getChunk(cx, cy, cz);
    if (!c) {
        auto made = rt::make<Chunk>(rt::Dynamic(rt::Ref<Area>(this)), cx, cy, cz);
        setChunk(made.get());
        c = rt::checkNotNull(getChunk(cx, cy, cz));
    }
    return setGroundInChunk(c, x, y, z, word);
}

// The chunk must be the one holding the cell: only the low four bits of each coordinate pick the
// place (x = 37 gives 5), so a wrong chunk would be written without notice.
int32_t Area::setGroundInChunk(Chunk* chunk, int32_t x, int32_t y, int32_t z, int32_t word) {
    rt::checkNotNull(chunk);
    uint16_t& at = chunk->flags()->data[size_t(Chunk::getIdx(x & 15, y & 15, z & 15))];
    const int32_t old = at;
    word &= 0xFFFF;
    // An equal word stops here, so a listener that writes the same word again does not set off
    // another round of events.
    if (old == word) return old;
    // Stored before anything is announced, so listeners and the water code read the new word from
    // the area.
    at = uint16_t(word);
    const int32_t changed = old ^ word;
    updateGroundCell(x, y, z, changed);
    // Listeners (the power network) run before the water and may change words themselves.
    static const rt::String kUpdateGround(UPDATE_GROUND);
    auto e = rt::make<GroundEvent>(kUpdateGround, x, y, z, old, word);
    dispatchEvent(e.get());
    if (changed & GroundWord::HAS_WATER) updateWater_(x, y, z, old, word);
    // flowCell looks for a drain in its own cell and the two below, so a drain changed at z = 5
    // concerns the water at 5, 6 and 7.
    if (changed & GroundWord::DRAIN)
        for (int32_t k = 0; k < 3; ++k) updateWaterMineBlock(x, y, wrapAdd(z, k));
    return old;
}

void Area::addGround(int32_t x, int32_t y, int32_t z, int32_t bits) {
    setGround(x, y, z, getGround(x, y, z) | bits);
}

void Area::remGround(int32_t x, int32_t y, int32_t z, int32_t bits) {
    setGround(x, y, z, getGround(x, y, z) & ~bits);
}

// The new bits are joined to whatever word mining leaves behind; a word of 0 only mines.
void Area::replaceGround(int32_t x, int32_t y, int32_t z, int32_t word) {
    Action::mineGround(this, x, y, z, rt::String());
    if (word != 0) setGround(x, y, z, getGround(x, y, z) | word);
}

void Area::updateGround(int32_t cx, int32_t cy, int32_t cz, int32_t changed) {
    Chunk* c = getChunk(cx, cy, cz);
    if (!c || c->renderable.isNull()) return;
    auto* r = c->renderable.as<GroundRenderer>();
    if (!r) rt::invalidCast();
    if (changed & kGroundMeshBits) r->dirty |= GroundRenderer::GROUND_DIRTY;
    if (changed & GroundWord::HAS_WATER) r->dirty |= GroundRenderer::WATER_DIRTY;
}

// A cell on a chunk's edge also marks the neighbour sharing that edge. For x = 16, y = 32 in chunk
// (1, 2), that is (0, 2) and (1, 1), plus (0, 1) when water changed.
void Area::updateGroundXY(int32_t cx, int32_t cy, int32_t cz, int32_t x, int32_t y, int32_t changed) {
    const int32_t water = changed & GroundWord::HAS_WATER;
    updateGround(cx, cy, cz, changed);
    const int32_t lx = x & 15, ly = y & 15;
    if (lx == 0 || lx == 15) {
        const int32_t nx = wrapAdd(cx, lx == 0 ? -1 : 1);
        // Water surfaces join across the diagonal chunk too.
        if (water && ly == 0)
            updateGround(nx, wrapAdd(cy, -1), cz, water);
        else if (water && ly == 15)
            updateGround(nx, wrapAdd(cy, 1), cz, water);
        updateGround(nx, cy, cz, changed);
    }
    if (ly == 0)
        updateGround(cx, wrapAdd(cy, -1), cz, changed);
    else if (ly == 15)
        updateGround(cx, wrapAdd(cy, 1), cz, changed);
}

// The layer above or below gets the same sideways marking, so a water change in a chunk's corner
// cell can reach eight chunks.
void Area::updateGroundCell(int32_t x, int32_t y, int32_t z, int32_t changed) {
    const int32_t cx = x >> 4, cy = y >> 4, cz = z >> 4;
    updateGroundXY(cx, cy, cz, x, y, changed);
    if ((z & 15) == 0)
        updateGroundXY(cx, cy, wrapAdd(cz, -1), x, y, changed);
    else if ((z & 15) == 15)
        updateGroundXY(cx, cy, wrapAdd(cz, 1), x, y, changed);
}

}  // namespace world
