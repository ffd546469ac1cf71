#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace world {

class Area;
class BillboardChunk;
class BillboardParticleSystem;
}  // namespace world
namespace quonda::common {
class Array3D;
}
namespace quonda::particles {
class AnimatedParticle;
class Particle;
}  // namespace quonda::particles
namespace world {

// An area's registry of world sprites (billboards, loose items, projectiles): each is kept
// in the batch of its tile sheet in the chunk of its render type and registered position.
// Owners report additions, removals and moves; the batches are entries of the area's
// particle-system list. Without an area it only lists what it is told (`filed`, `moves`).
class Billboards : public rt::RefObj {
    RT_CLASS(Billboards)
public:
    rt::Ref<Area> area;
    rt::Ref<rt::ArrayObj> chunks;  // four Array3D over the chunk grid, by render type
    rt::Ref<rt::ArrayObj> filed;
    int32_t moves = 0;

    explicit Billboards(const rt::Ref<Area>& area = nullptr);

    // The chunk of that render type holding the place; made on first use.
    rt::Ref<BillboardChunk> getChunk(int32_t type, double x, double y, double z);
    void add(const rt::Dynamic& particle, int32_t type);
    // Refiles a particle after it moved from (ox, oy, oz) or its look changed.
    void move(const rt::Dynamic& particle, int32_t type, double ox, double oy, double oz);
    // move, telling whether no script can have run: only a new batch, made when the particle
    // enters a chunk without one for its sheet, reads its sheet by name.
    bool refile(const rt::Dynamic& particle, int32_t type, double ox, double oy, double oz);
    // refile for a particle in hand: a move within its chunk makes no script value of it.
    bool refile(quonda::particles::AnimatedParticle& particle, int32_t type, double ox, double oy, double oz);

    // The batch of the last move within a chunk, for a caller that moves many particles in
    // a row and knows when the chunks may have changed since (a script ran, a particle was
    // added or removed): it then calls forget().
    class MoveMemo {
    public:
        void forget() { owner_ = nullptr; }
        // The registry the memo holds a move of, or null.
        const Billboards* owner() const { return owner_; }

    private:
        friend class Billboards;
        const Billboards* owner_ = nullptr;
        int32_t type_ = 0;
        const rt::RefObj* sheet_ = nullptr;  // null: no sheet
        double lo_[3] = {}, hi_[3] = {};     // the chunk's extent, open where it is the grid's edge
        BillboardParticleSystem* batch_ = nullptr;
    };
    // refile, reading the chunk and batch from the memo when the particle stayed in the
    // remembered chunk; the memo then holds this move's.
    bool refile(quonda::particles::AnimatedParticle& particle, int32_t type, double ox, double oy, double oz,
                MoveMemo& memo);
    void remove(const rt::Dynamic& particle, int32_t type, double x, double y, double z);
    // Forgets every chunk (the area has dropped its particle systems).
    void clear_();
    void destroy();

private:
    // refile, remembering the move in the memo when it stays within a chunk.
    [[gnu::noinline]] bool refileAndRemember(quonda::particles::AnimatedParticle& particle, int32_t type, double ox,
                                             double oy, double oz, MoveMemo& memo);
    // The chunk grid of the render type, or null when there is none or it is empty.
    quonda::common::Array3D* gridOf(int32_t type) const;
    // The chunk of the grid (null: none) holding the particle when it stayed in the chunk of
    // (ox, oy, oz); else null.
    static BillboardChunk* sameChunk(const quonda::common::Array3D* grid, const quonda::particles::Particle& p,
                                     double ox, double oy, double oz);
    // refile's move into another chunk (or one not made yet).
    bool changeChunk(const rt::Dynamic& particle, const quonda::particles::Particle& p, int32_t type, double ox,
                     double oy, double oz);
};

}  // namespace world
