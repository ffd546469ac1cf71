/*
 * Groups the sprites of a chunk into one batch per tile sheet, so that each batch draws with a
 * single image. BillboardChunk maps a sheet to its batch, creates the batch on the first sprite
 * and drops it with the last, keeping the area's particle list in step. Changes to a sprite are
 * passed to its batch, which only sets flags. The bounds are recomputed when next asked for.
 */
#include "world/lights/BillboardChunk.h"

#include <algorithm>
#include <cmath>

#include "quonda/common/Bounds3D.h"
#include "quonda/particles/AnimatedParticle.h"
#include "quonda/renderer/QuadRenderable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "world/area/Area.h"

namespace world {

namespace {

using quonda::particles::AnimatedParticle;
using quonda::particles::Particle;

// The box starts inside out, so the first particle sets both ends: one at x = 3 turns 100000 and
// -100000 into 2.5 and 3.5.
void emptyBounds(quonda::common::Bounds3D_Float& b) {
    b.min_x = b.min_y = b.min_z = 100000;
    b.max_x = b.max_y = b.max_z = -100000;
}

void grow(quonda::common::Bounds3D_Float& b, const Particle& p) {
    b.min_x = std::min(b.min_x, p.x - 0.5), b.min_y = std::min(b.min_y, p.y - 0.5),
    b.min_z = std::min(b.min_z, p.z - 0.5);
    b.max_x = std::max(b.max_x, p.x + 0.5), b.max_y = std::max(b.max_y, p.y + 0.5),
    b.max_z = std::max(b.max_z, p.z + 0.5);
}

// Anything other than an animated particle gets the null key, the same as a particle without a
// sheet.
rt::Dynamic sheetKey(const rt::Dynamic& p) {
    auto* a = p.as<AnimatedParticle>();
    return a ? a->sheet : rt::Dynamic();
}

}  // namespace

BillboardParticleSystem::BillboardParticleSystem(const rt::Dynamic& sheet, int32_t type_) : LightParticleSystem() {
    boundsDirty = false;
    emptyBounds(rt::scratch(bounds));
    // By name: a particle's sheet is its "__sheet" field, which scripts may set to any object.
    image = sheet.isObject() && rt::hasReadableMember(sheet, "image") ? rt::readMember(sheet, "image", true)
                                                                      : rt::Dynamic();
    type = type_;
}

bool BillboardParticleSystem::step(double) {
    return particles && !particles->items.empty();
}

// Rescans the particles only after a removal or a move. A batch without particles returns the
// inside-out box, whose minimum exceeds its maximum.
quonda::common::Bounds3D_Float* BillboardParticleSystem::getBounds() {
    quonda::common::Bounds3D_Float& b = rt::scratch(bounds);
    if (boundsDirty) {
        boundsDirty = false;
        emptyBounds(b);
        if (particles)
            for (const rt::Dynamic& d : particles->items)
                if (auto* p = d.as<Particle>()) grow(b, *p);
    }
    return &b;
}

// Adding can only enlarge the box, so it is grown here without a rescan. If boundsDirty is already
// set, the later rescan covers this particle too. Duplicates are not filtered: a particle added
// twice is stored twice.
void BillboardParticleSystem::addParticle(const rt::Dynamic& p) {
    auto* particle = p.as<Particle>();
    if (!particle) return;
    rt::scratch(particles).items.push_back(p);
    dirty = true;
    grow(rt::scratch(bounds), *particle);
}

// Matches by identity and erases the first entry found. The box cannot be shrunk from the removed
// particle alone: with particles at x = 0 and x = 5 it ends at 5.5, and only a rescan finds the
// new end at 0.5.
void BillboardParticleSystem::removeParticle(const rt::Dynamic& p) {
    if (!particles) return;
    auto& items = particles->items;
    auto it =
        std::find_if(items.begin(), items.end(), [&](const rt::Dynamic& d) { return d.asObject() == p.asObject(); });
    if (it == items.end()) return;
    items.erase(it);
    dirty = true;
    boundsDirty = true;
}

// Without a Particle there is no position to compare with the old one, so the bounds are marked
// along with the quads.
void BillboardParticleSystem::updateParticle(const rt::Dynamic& p, double oldX, double oldY, double oldZ) {
    if (auto* particle = p.as<Particle>()) return updateParticle(*particle, oldX, oldY, oldZ);
    dirty = true;
    boundsDirty = true;
}

// A change of frame or alpha in place leaves the bounds valid and spares the rescan.
void BillboardParticleSystem::updateParticle(const Particle& p, double oldX, double oldY, double oldZ) {
    dirty = true;
    if (oldX != p.x || oldY != p.y || oldZ != p.z) boundsDirty = true;
}

void BillboardParticleSystem::reflect(rt::ClassBuilder<BillboardParticleSystem>& c) {
    using B = BillboardParticleSystem;
    c.name("world._BillboardChunk.BillboardParticleSystem")
        .parent<render::LightParticleSystem>()
        .ctor<rt::Dynamic, int32_t>({rt::Dynamic(int32_t(0))})
        .field("boundsDirty", &B::boundsDirty)
        .method("step", &B::step)
        .method("getBounds", &B::getBounds)
        .method("addParticle", &B::addParticle)
        .method("removeParticle", &B::removeParticle)
        .method("updateParticle",
                static_cast<void (B::*)(const rt::Dynamic&, double, double, double)>(&B::updateParticle));
}

BillboardChunk::BillboardChunk(const rt::Ref<Area>& area_, int32_t type_)
    : area(area_), type(type_), particles(rt::make<rt::ObjectMap>()) {}

void BillboardChunk::add(const rt::Dynamic& p) {
    addTo(p);
}

// False means either that an existing batch took the particle or that p is not an animated
// particle and was ignored. A new batch goes into both the area's list and the map, and remove()
// has to undo both.
bool BillboardChunk::addTo(const rt::Dynamic& p) {
    if (!p.as<AnimatedParticle>()) return false;
    const rt::Dynamic sheet = sheetKey(p);
    rt::ObjectMap& map = rt::scratch(particles);
    rt::Ref<BillboardParticleSystem> batch = map.get(sheet).asRef<BillboardParticleSystem>();
    const bool made = !batch;
    if (made) {
        batch = rt::make<BillboardParticleSystem>(sheet, type);
        if (area) rt::scratch(area->particles).items.emplace_back(batch);
        map.set(sheet, rt::Dynamic(batch));
    }
    batch->addParticle(p);
    return made;
}

// The batch is found by the sheet p carries now, so p must be removed before its sheet is changed;
// otherwise the lookup misses the batch that holds it.
void BillboardChunk::remove(const rt::Dynamic& p) {
    if (!particles) return;
    const rt::Dynamic sheet = sheetKey(p);
    // This reference keeps the batch alive through the steps below, after the list and the map
    // have let go of it.
    rt::Ref<BillboardParticleSystem> batch = particles->get(sheet).asRef<BillboardParticleSystem>();
    if (!batch) return;
    batch->removeParticle(p);
    if (batch->particles && !batch->particles->items.empty()) return;
    // The emptied batch leaves the area's list and frees its buffer at once.
    if (area && area->particles) {
        auto& list = area->particles->items;
        auto it =
            std::find_if(list.begin(), list.end(), [&](const rt::Dynamic& d) { return d.asObject() == batch.get(); });
        if (it != list.end()) list.erase(it);
    }
    if (auto* r = batch->renderable.as<quonda::renderer::QuadRenderable>()) r->dispose();
    batch->renderable = rt::Dynamic();
    particles->remove(sheet);
}

// Like remove(), this relies on p still carrying the sheet it was filed under. A sheet without a
// batch is ignored.
void BillboardChunk::update(const rt::Dynamic& p, double oldX, double oldY, double oldZ) {
    if (!particles) return;
    auto* batch = particles->get(sheetKey(p)).as<BillboardParticleSystem>();
    if (batch) batch->updateParticle(p, oldX, oldY, oldZ);
}

// Looks up the batch without creating one. A miss is remembered as well, so repeated queries for a
// sheet without a batch also skip the map search.
BillboardParticleSystem* BillboardChunk::batchOf(const AnimatedParticle& p) {
    const rt::ObjectMap* map = particles.get();
    if (!map) return nullptr;
    // Only an object's or no sheet is remembered: those keys are told apart by identity alone.
    const rt::RefObj* sheet = p.sheet.asObject();
    // A plain value as sheet has a null object pointer, just as an absent sheet has. Leaving it
    // out of known sends it through the map search each time, so it cannot be mistaken for the
    // absent one.
    const bool none = p.sheet.isNull(), known = sheet || none;
    // Both map and version are compared because the particles field can be given another map,
    // whose version might happen to match. lastMap_ is only compared, not followed.
    if (known && map == lastMap_ && map->version() == lastVersion_ && sheet == lastSheet_ && none == lastNone_)
        return lastBatch_;
    const rt::Dynamic* found = map->find(p.sheet);
    BillboardParticleSystem* batch = found ? found->as<BillboardParticleSystem>() : nullptr;
    // The map holds the sheet and the batch while its version stands.
    if (known) lastMap_ = map, lastVersion_ = map->version(), lastSheet_ = sheet, lastNone_ = none, lastBatch_ = batch;
    return batch;
}

// Scripts get add, whose result is dropped; addTo and batchOf are not registered. The cast names
// the signature of update to bind.
void BillboardChunk::reflect(rt::ClassBuilder<BillboardChunk>& c) {
    using B = BillboardChunk;
    c.name("world.BillboardChunk")
        .ctor<rt::Ref<Area>, int32_t>()
        .field("area", &B::area)
        .field("type", &B::type)
        .field("particles", &B::particles)
        .method("add", &B::add)
        .method("remove", &B::remove)
        .method("update", static_cast<void (B::*)(const rt::Dynamic&, double, double, double)>(&B::update));
}

}  // namespace world
