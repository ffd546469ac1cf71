/*
 * Sorts an area's sprites into cubes 16 units wide, with one grid of chunks for each of four
 * render types. An added particle is filed by its own position; a move compares the chunk of the
 * old place with that of the new one and either updates the batch where it is or takes the
 * particle from one chunk to the other. Callers must therefore pass the place at which the
 * particle was last filed, or it is looked for in the wrong chunk. A null `chunks` switches the
 * registry to plain listing in `filed`.
 */
#include "world/lights/Billboards.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "quonda/common/Array3D.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/particles/AnimatedParticle.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Scratch.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/lights/BillboardChunk.h"

namespace world {

namespace {

// floor(v / 16) within 0..size - 1; not a number gives 0. Every moving sprite asks it six
// times per update: the bounds are tested before the floor, which within them is a truncation.
int32_t chunkIndex(double v, int32_t size) {
    // 0.0625 is 1/16: with size 4, v = 40 gives 2.5 and so chunk 2, while v = 100 gives 6.25 and
    // is held to chunk 3.
    const double c = v * 0.0625;
    // Written as a negation so that NaN leaves here too, together with negative values; the cast
    // below then only sees values from 1 up to size.
    if (!(c >= 1)) return 0;
    if (c >= size) return std::max(size - 1, 0);
    return static_cast<int32_t>(c);
}

// The area's upper bounds serve as the grid sizes, counted in chunks. An area without bounds gets
// four grids of size 0, which gridOf reports as no grid.
rt::Ref<rt::ArrayObj> emptyChunks(Area& a) {
    const quonda::common::Bounds3D_Int* b = a.bounds.get();
    const int32_t w = b ? b->max_x : 0, h = b ? b->max_y : 0, d = b ? b->max_z : 0;
    auto list = rt::make<rt::ArrayObj>();
    for (int i = 0; i < 4; ++i) list->items.emplace_back(rt::make<quonda::common::Array3D>(w, h, d));
    return list;
}

// The chunk filed at those chunk coordinates, read in place; null for none.
BillboardChunk* chunkIn(const quonda::common::Array3D& grid, int32_t cx, int32_t cy, int32_t cz) {
    // Cells lie x first, then y, then z: with width 4 and height 3, chunk (1, 2, 1) is at (1 * 3 +
    // 2) * 4 + 1 = 21. The sums wrap instead of overflowing, and the range test below rejects what
    // does not fit.
    if (!grid.array) return nullptr;
    const int32_t i = rt::wrapAdd(rt::wrapMul(rt::wrapAdd(rt::wrapMul(cz, grid.height), cy), grid.width), cx);
    const auto& cells = grid.array->items;
    return i >= 0 && size_t(i) < cells.size() ? cells[size_t(i)].as<BillboardChunk>() : nullptr;
}

}  // namespace

Billboards::Billboards(const rt::Ref<Area>& area_) : area(area_), filed(rt::make<rt::ArrayObj>()) {
    // Without an area `chunks` stays null, which is the state add and remove test for.
    if (area) chunks = emptyChunks(*area);
}

quonda::common::Array3D* Billboards::gridOf(int32_t type) const {
    // The list is a field that scripts can write, so its length and the kind of its entry are
    // tested on each call.
    if (!chunks || type < 0 || size_t(type) >= chunks->items.size()) return nullptr;
    auto* grid = chunks->items[size_t(type)].as<quonda::common::Array3D>();
    if (!grid || grid->width <= 0 || grid->height <= 0 || grid->depth <= 0) return nullptr;
    return grid;
}

// Places outside the grid fall into its edge chunks. A missing chunk is made even when the caller
// only wants to remove something.
rt::Ref<BillboardChunk> Billboards::getChunk(int32_t type, double x, double y, double z) {
    quonda::common::Array3D* grid = gridOf(type);
    if (!grid) return nullptr;
    const int32_t cx = chunkIndex(x, grid->width), cy = chunkIndex(y, grid->height), cz = chunkIndex(z, grid->depth);
    rt::Ref<BillboardChunk> c = grid->get(cx, cy, cz).asRef<BillboardChunk>();
    if (!c) {
        c = rt::make<BillboardChunk>(area, type);
        grid->set(cx, cy, cz, rt::Dynamic(c));
    }
    return c;
}

void Billboards::add(const rt::Dynamic& particle, int32_t type) {
    if (particle.isNull()) return;
    // Without an area only the list is kept (a field scripts can clear: made again here).
    if (!chunks) {
        rt::scratch(filed).items.push_back(particle);
        return;
    }
    // Only a Particle has a position to be filed by; other values are ignored.
    auto* p = particle.as<quonda::particles::Particle>();
    if (!p) return;
    if (rt::Ref<BillboardChunk> c = getChunk(type, p->x, p->y, p->z)) c->add(particle);
}

void Billboards::move(const rt::Dynamic& particle, int32_t type, double ox, double oy, double oz) {
    refile(particle, type, ox, oy, oz);
}

bool Billboards::refile(const rt::Dynamic& particle, int32_t type, double ox, double oy, double oz) {
    // Counted before the tests, so a move that files nothing still counts.
    moves = rt::wrapAdd(moves, 1);
    auto* p = particle.as<quonda::particles::Particle>();
    if (!p) return true;
    if (BillboardChunk* c = sameChunk(gridOf(type), *p, ox, oy, oz)) {
        c->update(particle, ox, oy, oz);
        return true;
    }
    return changeChunk(particle, *p, type, ox, oy, oz);
}

bool Billboards::refile(quonda::particles::AnimatedParticle& p, int32_t type, double ox, double oy, double oz) {
    // A memo thrown away afterwards lets this form share the path of the remembering one.
    MoveMemo once;
    return refileAndRemember(p, type, ox, oy, oz, once);
}

bool Billboards::refile(quonda::particles::AnimatedParticle& p, int32_t type, double ox, double oy, double oz,
                        MoveMemo& memo) {
    const rt::RefObj* sheet = p.sheet.asObject();
    // A sheet that is neither null nor an object also gives a null pointer here. The last test
    // keeps it from matching a memo that stands for no sheet.
    if (memo.owner_ == this && memo.type_ == type && memo.sheet_ == sheet && (sheet || p.sheet.isNull())) {
        // Both places within the chunk's extent: every test is made, with no branch between.
        const double* lo = memo.lo_;
        const double* hi = memo.hi_;
        // The extents are half open, as the floor in chunkIndex is: chunk 2 holds 32 <= x < 48. A
        // NaN fails the comparisons and takes the slower path.
        const bool inside = (lo[0] <= ox) & (ox < hi[0]) & (lo[1] <= oy) & (oy < hi[1]) & (lo[2] <= oz) & (oz < hi[2]) &
                            (lo[0] <= p.x) & (p.x < hi[0]) & (lo[1] <= p.y) & (p.y < hi[1]) & (lo[2] <= p.z) &
                            (p.z < hi[2]);
        if (inside) {
            moves = rt::wrapAdd(moves, 1);
            // A null batch is remembered as well: the chunk had none for this sheet, so there is
            // nothing to update.
            if (memo.batch_) memo.batch_->updateParticle(p, ox, oy, oz);
            return true;
        }
    }
    return refileAndRemember(p, type, ox, oy, oz, memo);
}

bool Billboards::refileAndRemember(quonda::particles::AnimatedParticle& p, int32_t type, double ox, double oy,
                                   double oz, MoveMemo& memo) {
    // Emptied first, so that the early returns below leave no stale batch behind, above all when
    // the particle changes chunk.
    memo.forget();
    moves = rt::wrapAdd(moves, 1);
    quonda::common::Array3D* grid = gridOf(type);
    BillboardChunk* c = sameChunk(grid, p, ox, oy, oz);
    // Only this path wraps the particle as a script value. It also serves a chunk that has not
    // been made yet.
    if (!c) return changeChunk(rt::Dynamic(rt::Ref<quonda::particles::AnimatedParticle>(&p)), p, type, ox, oy, oz);
    BillboardParticleSystem* batch = c->batchOf(p);
    if (batch) batch->updateParticle(p, ox, oy, oz);
    // Only an object's or no sheet is remembered: those keys are told apart by identity alone.
    const rt::RefObj* sheet = p.sheet.asObject();
    if (!sheet && !p.sheet.isNull()) return true;
    // sameChunk has found both places in one chunk, so the old place alone gives its indices; it
    // also returns null without a grid, so `grid` is set here.
    const int32_t at[3] = {chunkIndex(ox, grid->width), chunkIndex(oy, grid->height), chunkIndex(oz, grid->depth)};
    const int32_t size[3] = {grid->width, grid->height, grid->depth};
    constexpr double inf = std::numeric_limits<double>::infinity();
    for (int a = 0; a < 3; ++a) {
        // The edge chunks reach to infinity because chunkIndex clamps to them: with 4 chunks on an
        // axis, chunk 0 ends at 16 and chunk 3 starts at 48 with no end.
        memo.lo_[a] = at[a] == 0 ? -inf : 16.0 * at[a];
        memo.hi_[a] = at[a] == size[a] - 1 ? inf : 16.0 * (at[a] + 1);
    }
    // These are bare pointers that keep nothing alive, hence the caller's duty to call forget().
    memo.owner_ = this, memo.type_ = type, memo.sheet_ = sheet, memo.batch_ = batch;
    return true;
}

// Nearly every move stays in its chunk: that chunk is found once and read in place.
BillboardChunk* Billboards::sameChunk(const quonda::common::Array3D* grid, const quonda::particles::Particle& p,
                                      double ox, double oy, double oz) {
    if (!grid) return nullptr;
    const int32_t cx = chunkIndex(ox, grid->width), cy = chunkIndex(oy, grid->height), cz = chunkIndex(oz, grid->depth);
    // Null here means a changed chunk, while null from chunkIn means one not made yet; the callers
    // send both to changeChunk.
    if (cx != chunkIndex(p.x, grid->width) || cy != chunkIndex(p.y, grid->height) || cz != chunkIndex(p.z, grid->depth))
        return nullptr;
    return chunkIn(*grid, cx, cy, cz);
}

bool Billboards::changeChunk(const rt::Dynamic& particle, const quonda::particles::Particle& p, int32_t type, double ox,
                             double oy, double oz) {
    rt::Ref<BillboardChunk> from = getChunk(type, ox, oy, oz);
    rt::Ref<BillboardChunk> to = getChunk(type, p.x, p.y, p.z);
    if (!from || !to) return true;
    // Reached when the particle stayed in place but its chunk did not exist until getChunk made it
    // just now.
    if (from == to) {
        from->update(particle, ox, oy, oz);
        return true;
    }
    // Taken out before it is put in, so the particle is never filed in two chunks at once.
    from->remove(particle);
    return !to->addTo(particle);
}

void Billboards::remove(const rt::Dynamic& particle, int32_t type, double x, double y, double z) {
    if (!chunks && filed) {  // a cleared list files nothing
        auto& items = filed->items;
        // Compared by identity, and only the first match goes: a particle added twice stays listed
        // once.
        auto it = std::find_if(items.begin(), items.end(),
                               [&](const rt::Dynamic& d) { return d.asObject() == particle.asObject(); });
        if (it != items.end()) items.erase(it);
    }
    // With null `chunks` this finds no grid, so the listing case ends here.
    if (rt::Ref<BillboardChunk> c = getChunk(type, x, y, z)) c->remove(particle);
}

void Billboards::clear_() {
    if (!area) return;
    rt::Ref<rt::ArrayObj> fresh = emptyChunks(*area);
    // The list object stays and only its grids are replaced, so whoever holds `chunks` sees the
    // new ones.
    rt::scratch(chunks).items = fresh->items;
}

void Billboards::destroy() {
    area = nullptr;
    // From here on add only lists particles, as for a registry made without an area.
    chunks = nullptr;
}

void Billboards::reflect(rt::ClassBuilder<Billboards>& c) {
    c.name("world.Billboards")
        .ctor<rt::Ref<Area>>({rt::Dynamic()})
        .field("area", &Billboards::area)
        .field("chunks", &Billboards::chunks)
        .field("filed", &Billboards::filed)
        .field("moves", &Billboards::moves)
        .method("getChunk", &Billboards::getChunk)
        .method("add", &Billboards::add)
        .method("move", &Billboards::move)
        .method("remove", &Billboards::remove)
        .method("destroy", &Billboards::destroy)
        .method("_hx___clear", &Billboards::clear_)
        .method("__clear", &Billboards::clear_);  // the name the area calls
}

}  // namespace world
