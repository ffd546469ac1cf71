#pragma once

#include <cstdint>

#include "render/LightParticleSystem.h"
#include "runtime/Class.h"
#include "runtime/ObjectMap.h"

namespace quonda::particles {
class AnimatedParticle;
class Particle;
}  // namespace quonda::particles

namespace world {

class Area;

// One draw batch of world sprites: the particles of one tile sheet and render type in one
// voxel chunk. It never moves or ages its particles; their owners tell it of changes, and
// it keeps its bounds (the unit cubes around the particles) up to date on demand.
class BillboardParticleSystem : public render::LightParticleSystem {
    RT_CLASS(BillboardParticleSystem)
public:
    bool boundsDirty = false;

    BillboardParticleSystem(const rt::Dynamic& sheet = {}, int32_t type = 0);

    // Alive while it holds a particle.
    bool step(double dt) override;
    quonda::common::Bounds3D_Float* getBounds() override;
    void addParticle(const rt::Dynamic& p) override;
    void removeParticle(const rt::Dynamic& p);
    // p was at (oldX, oldY, oldZ): its quads are rebuilt, its bounds when it moved.
    void updateParticle(const rt::Dynamic& p, double oldX, double oldY, double oldZ);
    void updateParticle(const quonda::particles::Particle& p, double oldX, double oldY, double oldZ);
};

// The batches of one render type in one voxel chunk, one per tile sheet.
class BillboardChunk : public rt::RefObj {
    RT_CLASS(BillboardChunk)
public:
    rt::Ref<Area> area;
    int32_t type = 0;
    rt::Ref<rt::ObjectMap> particles;  // sheet (by identity) -> BillboardParticleSystem

    BillboardChunk(const rt::Ref<Area>& area = nullptr, int32_t type = 0);

    void add(const rt::Dynamic& p);
    // add, telling whether it made a batch: a new batch reads its sheet's image by name.
    bool addTo(const rt::Dynamic& p);
    void remove(const rt::Dynamic& p);
    void update(const rt::Dynamic& p, double oldX, double oldY, double oldZ);
    // The batch of the particle's sheet (null for none). The last answer is kept while the
    // map is the same map unchanged: the items of a chunk nearly always share one sheet.
    BillboardParticleSystem* batchOf(const quonda::particles::AnimatedParticle& p);

private:
    const rt::ObjectMap* lastMap_ = nullptr;
    uint64_t lastVersion_ = 0;
    const rt::RefObj* lastSheet_ = nullptr;
    bool lastNone_ = false;
    BillboardParticleSystem* lastBatch_ = nullptr;
};

}  // namespace world
