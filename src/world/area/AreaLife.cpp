// The area's life: start, tear-down, emptying, the generation scripts, named events, the
// hook every grid chunk passes, and the derived images (height map marks, light mask).

#include <climits>
#include <memory>
#include <typeinfo>
#include <vector>

#include "physics/RigidBody.h"
#include "physics/World.h"
#include "platform/Image.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/Array3D.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Bytes.h"
#include "quonda/event/Event.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/particles/ParticleSystem3D.h"
#include "quonda/renderer/IRenderable.h"
#include "quonda/voxels/world/Chunk.h"
#include "quonda/voxels/world/ChunkEvent.h"
#include "quonda/voxels/world/Material.h"
#include "quonda/voxels/world/Materials.h"
#include "render/BreakBrick.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/AsyncInterp.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/area/AreaItems.h"
#include "world/objects/BaseObject.h"
#include "world/lights/Billboards.h"
#include "world/state/GameState.h"
#include "world/ground/GroundRenderer.h"
#include "world/power/PowerNetwork.h"
#include "world/area/Projectiles.h"
#include "world/info/ScriptScope.h"
#include "world/info/XmlRead.h"

namespace world {

using quonda::voxels::world::Chunk;
using quonda::voxels::world::ChunkEvent;
using quonda::voxels::world::Material;
using quonda::voxels::world::Materials;

namespace {

// The material flag of cells that block light (the material definitions' flag word).
constexpr int32_t kBlockLight = 0x800;

rt::Dynamic updateListener(Area* a) {
    return rt::bindMethod(a, &Area::update);
}

// Every grid chunk's "updated" listener: Area.makeDirty bound to the area. Equal to any
// binding of that method to that area, so it can be removed with a fresh one.
class DirtyListener final : public rt::Function {
public:
    explicit DirtyListener(Area* a) noexcept : self_(static_cast<const rt::RefObj*>(a)), area_(a) {}
    rt::Dynamic call(rt::Args args) override {
        rt::Dynamic keep = self_;  // the call may drop the last other reference to this function
        if (!keep.isObject()) rt::nullObjectReferenceFromFunction();
        return rt::invokeMember(area_, &Area::makeDirty, args);
    }
    bool equals(const rt::Function& other) const override {
        if (auto* o = dynamic_cast<const DirtyListener*>(&other)) return o->area_ == area_;
        const rt::Dynamic binding = rt::bindMethod(area_, &Area::makeDirty);
        return binding.as<rt::Function>()->equals(other);
    }
    int arity() const override { return 1; }
    void traverse(rt::Tracer& t) override { rt::traceValue(t, self_); }
    void clearReferences() override { self_ = rt::Dynamic(); }

    // A chunk's change reaches the area without an event (Chunk::directUpdate).
    static bool direct(const rt::Dynamic& listener, Chunk* chunk, int32_t x, int32_t y, int32_t z, int32_t,
                       int32_t newMaterial) {
        rt::RefObj* o = listener.asObject();
        if (!o || typeid(*o) != typeid(DirtyListener)) return false;
        auto* self = static_cast<DirtyListener*>(o);
        if (!self->self_.isObject()) return false;  // the event path raises the error
        const rt::Dynamic keep = self->self_;
        self->area_->makeDirtyAt(chunk, x, y, z, newMaterial);
        return true;
    }

private:
    rt::Dynamic self_;  // holds area_
    Area* area_;
};

rt::Dynamic dirtyListener(Area* a) {
    return rt::Dynamic(rt::make<DirtyListener>(a));
}

// Material of an id; an id past the registry reads as material 0.
const Material* materialOf(int32_t id) {
    Materials* reg = Materials::get_materials();
    const Material* m = reg ? reg->get(id) : nullptr;
    return m ? m : (reg ? reg->get(0) : nullptr);
}

int32_t flagsOf(int32_t id) {
    const Material* m = materialOf(id);
    return m ? m->flags : 0;
}

// Every chunk of the grid, z outermost, then y, x innermost.
template <class F>
void forGridChunks(Area& a, F f) {
    const auto& b = *a.bounds;
    for (int32_t z = b.min_z; z < b.max_z; ++z)
        for (int32_t y = b.min_y; y < b.max_y; ++y)
            for (int32_t x = b.min_x; x < b.max_x; ++x)
                if (Chunk* c = a.GridChunkList::getChunk(x, y, z)) f(c);
}

std::vector<rt::Ref<Chunk>> unsavedChunks(Area& a) {
    std::vector<rt::Ref<Chunk>> out;
    for (int32_t k : a.unsaved_chunks->keys())
        if (auto* c = a.unsaved_chunks->get(k).as<Chunk>()) out.emplace_back(c);
    return out;
}

void disposeRenderable(const rt::Dynamic& system) {
    if (system.isNull()) return;
    if (auto* own = system.as<quonda::particles::ParticleSystem3D>()) {
        if (auto* r = own->renderable.as<quonda::renderer::IRenderable>()) return r->dispose();
    }
    // By name: a script may add a particle system of its own, with its own renderable.
    const rt::Dynamic r = rt::readMember(system, "renderable", true);
    if (!r.isNull()) rt::callMethod(r, "dispose", rt::Args());
}

// The mining entries stop listening to the global "update".
void stopBreaks(rt::IntMap* breaks) {
    rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance();
    if (!breaks || !app) return;
    for (int32_t k : breaks->keys()) {
        if (auto* crack = breaks->get(k).as<render::BreakBrick>())
            app->removeEventListener(rt::String("update"), rt::bindMethod(crack, &render::BreakBrick::advanceFrame));
    }
}

void unloadImage(rt::Dynamic& image, bool& dirty) {
    if (auto* i = image.as<platform::Image>()) i->unload();
    image = rt::Dynamic();
    dirty = true;
}

}  // namespace

void Area::init() {
    if (isInit) return;
    if (rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance())
        app->addEventListener(rt::String("update"), updateListener(this), 1);
    auto e = rt::make<quonda::event::Event>(rt::String(INIT));
    dispatchEvent(e.get());
    isInit = true;
}

void Area::destroy() {
    if (!isInit) return;
    rt::Ref<Area> keep(this);
    for (const rt::Ref<Chunk>& c : unsavedChunks(*this)) c->dispose();
    forGridChunks(*this, [](Chunk* c) { c->dispose(); });
    if (mask) {
        mask->unload();
        mask = nullptr;
        mask_dirty = true;
    }
    unloadImage(heightmap, heightmap_dirty);
    unloadImage(water_heightmap, water_heightmap_dirty);
    rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance();
    if (app) app->removeEventListener(rt::String("update"), updateListener(this));
    runEvent(rt::String(DESTROY));
    auto e = rt::make<quonda::event::Event>(rt::String(DESTROY));
    dispatchEvent(e.get());
    if (items) items->destroy();
    if (particles)
        for (const rt::Dynamic& p : std::vector<rt::Dynamic>(particles->items)) disposeRenderable(p);
    isInit = false;
    stopBreaks(break_map.get());
    if (objects)
        for (const rt::Dynamic& v : objects->items)
            if (auto* o = v.as<BaseObject>()) {
                if (o->body && world) world->removeRigidBody(o->body.get());
                o->area = nullptr;
            }
    // The registry forgets the area and its chunk systems; another object put there by a
    // script only loses its area, when it has one.
    if (auto* registry = billboards.as<Billboards>())
        registry->destroy();
    else if (!billboards.isNull() && rt::hasReadableMember(billboards, "area"))
        // By name: the area's billboards may be a script's own registry.
        rt::writeMember(billboards, "area", rt::Dynamic(), true);
    break_map = nullptr;
    atmosphere = rt::Dynamic();
    info = nullptr;
    vars = nullptr;
    point_lights = nullptr;
    items = nullptr;
    projectiles = nullptr;
    particles = nullptr;
    billboards = rt::Dynamic();
    relative_billboards = nullptr;
    overlays = objects = models = transparent = selected = water_block = masks = animated = nullptr;
    state = nullptr;
    power = nullptr;
}

void Area::clear() {
    makeDirty(rt::Dynamic());
    // The lists are fields scripts can clear: a cleared one has nothing to empty.
    for (const rt::Dynamic& v : objects ? std::vector<rt::Dynamic>(objects->items) : std::vector<rt::Dynamic>())
        remove(rt::Ref<BaseObject>(v.as<BaseObject>()), false);
    for (const rt::Ref<Chunk>& c : unsavedChunks(*this)) emptyChunk(c.get());
    forGridChunks(*this, [](Chunk* c) { emptyChunk(c); });
    if (items) items->clear();
    stopBreaks(break_map.get());
    if (break_map) break_map->clear();
    if (relative_billboards) relative_billboards->items.clear();
    if (overlays) overlays->items.clear();
    if (particles) {
        for (const rt::Dynamic& p : std::vector<rt::Dynamic>(particles->items)) disposeRenderable(p);
        if (particles) particles->items.clear();
    }
    // By name: billboards is a field a script may replace with its own registry.
    if (!billboards.isNull()) rt::callMethod(billboards, "__clear", rt::Args());
    for (rt::ArrayObj* l : {point_lights.get(), spot_lights.get(), models.get(), masks.get(), animated.get(),
                            transparent.get(), selected.get(), water_block.get()})
        if (l) l->items.clear();
}

void Area::emptyChunk(Chunk* c) {
    for (int32_t z = 0; z < Chunk::SIZE; ++z)
        for (int32_t y = 0; y < Chunk::SIZE; ++y)
            for (int32_t x = 0; x < Chunk::SIZE; ++x) c->set(x, y, z, 0);
}

void Area::generate(const rt::Dynamic& data) {
    rt::checkNotNull(info.get());
    ScriptScope::setLocal(locals.get(), "data", data);
    for (const rt::Ref<platform::Xml>& e : XmlRead::children(*info->xml, "generate")) {
        if (e->exists(rt::String("if"))) {
            const rt::Dynamic ok = quonda::eventscript::EventHandler::executeOrThrow(e, rt::String("if"), vars, locals);
            if (!(ok.isBool() && ok.asBool())) continue;
        }
        quonda::eventscript::EventHandler::executeOrThrow(e, rt::String(), vars, locals);
    }
}

namespace {

// The run of the generation scripts over frames: each qualifying element in turn, the
// next one started when the previous one has finished.
struct AreaGeneration : std::enable_shared_from_this<AreaGeneration> {
    rt::Ref<Area> area;
    rt::Ref<script::AsyncInterp> interp;
    std::vector<rt::Ref<platform::Xml>> elements;
    size_t next = 0;
    rt::Dynamic onComplete;

    void step() {
        // A script that ran out of time ends the generation: the rest would run on what it
        // left half made, and on a budget already used.
        if (interp && interp->ranPastBudget()) {
            area->generationPastBudget = true;
            next = elements.size();
        }
        while (next < elements.size()) {
            const rt::Ref<platform::Xml> e = elements[next++];
            if (e->exists(rt::String("if"))) {
                const rt::Dynamic ok =
                    quonda::eventscript::EventHandler::executeOrThrow(e, rt::String("if"), area->vars, area->locals);
                if (!(ok.isBool() && ok.asBool())) continue;
            }
            script::ExprPtr expr = quonda::eventscript::EventHandler::parseXml(e);
            if (!expr) continue;
            auto self = shared_from_this();
            interp->executeAsync(expr, rt::makeFunction(
                                           [self](rt::Args) {
                                               self->step();
                                               return rt::Dynamic();
                                           },
                                           0));
            return;
        }
        // Done: drop what ties the interpreter and the area to this run, then report.
        rt::Dynamic done = std::move(onComplete);
        interp = nullptr;
        area = nullptr;
        if (!done.isNull()) rt::call(done, rt::Args());
    }
};

}  // namespace

void Area::generateAsync(const rt::Dynamic& onComplete, const rt::Dynamic& data) {
    rt::checkNotNull(info.get());
    ScriptScope::setLocal(locals.get(), "data", data);
    auto run = std::make_shared<AreaGeneration>();
    run->area = rt::Ref<Area>(this);
    run->interp = rt::make<script::AsyncInterp>(vars);
    run->interp->locals = locals;
    run->elements = XmlRead::children(*info->xml, "generate");
    run->onComplete = onComplete;
    run->step();
}

void Area::runEvent(const rt::String& name, const rt::Dynamic& onComplete, const rt::String& localName,
                    const rt::Dynamic& localValue) {
    // No such event (or no definition): done at once, without a running application.
    if (!info || XmlRead::children(*info->xml, std::string(name.view()).c_str()).empty()) {
        if (!onComplete.isNull()) rt::call(onComplete, rt::Args());
        return;
    }
    quonda::adv::AdvApp::runEvent(rt::Dynamic(), name, info->xml, rt::Dynamic(rt::Ref<Area>(this)), onComplete, vars,
                                  localName, localValue, rt::Dynamic());
}

void Area::onChunkAdded(Chunk* chunk) {
    rt::checkNotNull(chunk);
    Chunk::directUpdate = &DirtyListener::direct;
    chunk->addEventListener(rt::String("updated"), dirtyListener(this));
    makeDirty(rt::Dynamic());
    chunk->renderable = rt::Dynamic(rt::make<GroundRenderer>(rt::Ref<Area>(this), rt::Ref<Chunk>(chunk)));
}

int32_t Area::unsavedKey(int32_t cx, int32_t cy, int32_t cz) {
    // Keys pack -512..511 per axis; outside that they alias other chunks.
    auto inRange = [](int32_t v) { return v >= -OFF && v < OFF; };
    if (!inRange(cx) || !inRange(cy) || !inRange(cz)) return -1;
    return getIdx(cx, cy, cz);
}

Chunk* Area::getChunk(int32_t x, int32_t y, int32_t z) {
    // The grid's slot read in place (the same rules as the grid list's own lookup): every cell
    // read and write of the area starts here.
    if (const quonda::common::Bounds3D_Int* b = bounds.get(); b && chunks_ && chunks_->array) {
        const int64_t w = int64_t(b->max_x) - b->min_x, h = int64_t(b->max_y) - b->min_y,
                      d = int64_t(b->max_z) - b->min_z;
        if (x >= 0 && x < w && y >= 0 && y < h && z >= 0 && z < d) {
            const int64_t slot = x + (y + z * h) * w;
            const rt::ArrayObj* cells = chunks_->array.get();
            if (slot > INT32_MAX || slot >= cells->length()) return nullptr;
            rt::RefObj* o = cells->items[size_t(slot)].asObject();
            if (!o) return nullptr;
            if (o->classInfo() == Chunk::staticClassInfo() && o->classInfo()) return static_cast<Chunk*>(o);
            return dynamic_cast<Chunk*>(o);
        }
    }
    if (inBounds(x, y, z)) return GridChunkList::getChunk(x, y, z);
    const int32_t key = unsavedKey(x, y, z);
    if (key < 0 || !unsaved_chunks) return nullptr;
    return unsaved_chunks->get(key).as<Chunk>();
}

void Area::makeUnsavedChunk(int32_t cx, int32_t cy, int32_t cz) {
    const int32_t key = unsavedKey(cx, cy, cz);
    if (key < 0) return;
    auto c = rt::make<Chunk>(rt::Dynamic(rt::Ref<Area>(this)), cx, cy, cz);
    unsaved_chunks->set(key, rt::Dynamic(c));
    auto& b = *unsaved_bounds;
    b.min_x = std::min(b.min_x, cx), b.min_y = std::min(b.min_y, cy), b.min_z = std::min(b.min_z, cz);
    b.max_x = std::max(b.max_x, cx + 1), b.max_y = std::max(b.max_y, cy + 1), b.max_z = std::max(b.max_z, cz + 1);
}

void Area::makeDirty(const rt::Dynamic& event) {
    mask_dirty = true;
    if (event.isNull()) {
        _heightmap = rt::Dynamic();
        heightmap_dirty = true;
        return;
    }
    if (!_heightmap.as<quonda::common::Bytes>()) return;
    auto* e = event.as<ChunkEvent>();
    if (!e) rt::invalidCast();
    makeDirtyAt(rt::checkNotNull(e->source.as<Chunk>()), e->x, e->y, e->z, e->newMaterial);
}

void Area::makeDirtyAt(Chunk* chunk, int32_t cx, int32_t cy, int32_t cz, int32_t newMaterial) {
    mask_dirty = true;
    auto* hm = _heightmap.as<quonda::common::Bytes>();
    if (!hm) return;
    const int32_t x = int32_t(uint32_t(chunk->x) * 16u + uint32_t(cx));
    const int32_t y = int32_t(uint32_t(chunk->y) * 16u + uint32_t(cy));
    const int32_t z = int32_t(uint32_t(chunk->z) * 16u + uint32_t(cz));
    const int32_t h = std::clamp(z, 0, 255);
    const int64_t i = int64_t(x) + int64_t(y) * getWidth();
    const bool inside = x >= 0 && i >= 0 && i < int64_t(hm->data.size());
    const int32_t t = inside ? hm->data[size_t(i)] : 0;
    const int32_t flags = flagsOf(newMaterial);
    if (flags & (Material::FLAG_OPAQUE_BOTTOM | Material::FLAG_OPAQUE_TOP)) {
        // A column of height 256 is stored as 255, the most a byte holds.
        const int32_t candidate = std::min((flags & Material::FLAG_OPAQUE_TOP) ? h + 1 : h, 255);
        if (t < candidate && inside) {
            hm->data[size_t(i)] = uint8_t(candidate);
            heightmap_dirty = true;
        }
    } else if ((h == t || h == t - 1) && inside) {
        hm->data[size_t(i)] = uint8_t(std::clamp(computeHeight(x, y, t), 0, 255));
        heightmap_dirty = true;
    }
}

int32_t Area::computeHeight(int32_t x, int32_t y, int32_t h) {
    for (int32_t z = h - 1; z >= 0; --z) {
        const int32_t flags = flagsOf(getIndex(x, y, z));
        if (flags & Material::FLAG_OPAQUE_TOP) return z + 1;
        if (flags & Material::FLAG_OPAQUE_BOTTOM) return z;
    }
    return 0;
}

platform::Image* Area::getMask() {
    if (!mask_dirty && mask) return mask.get();
    const int32_t w = getWidth(), h = getHeight(), d = getDepth();
    if (!mask) mask = platform::Image::create3D(w, h, d);
    std::span<uint8_t> bytes = mask->lock();
    // Cells read chunk by chunk: a missing chunk is all empty.
    size_t at = 0;
    for (int32_t z = 0; z < d; ++z)
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; x += Chunk::SIZE) {
                Chunk* c = GridChunkList::getChunk(x >> 4, y >> 4, z >> 4);
                if (!c) {
                    std::fill_n(bytes.begin() + ptrdiff_t(at), Chunk::SIZE, uint8_t(255));
                    at += Chunk::SIZE;
                    continue;
                }
                const uint16_t* ids = c->data()->data.data() + Chunk::getIdx(0, y & 15, z & 15);
                for (int32_t i = 0; i < Chunk::SIZE; ++i) bytes[at++] = (flagsOf(ids[i]) & kBlockLight) ? 0 : 255;
            }
    mask->unlock();
    mask_dirty = false;
    return mask.get();
}

}  // namespace world
