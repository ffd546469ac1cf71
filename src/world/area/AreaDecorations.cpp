// What is drawn with an area or fixed into its ground body: world blocks, models by draw
// type, object masks and the ground texture frames.

#include <algorithm>

#include "physics/BoxGeometry.h"
#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "physics/ShapeConfig.h"
#include "physics/Vec3.h"
#include "quonda/particles/ParticleInfo.h"
#include "render/GameRoot.h"
#include "runtime/ArrayBase.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/info/GroundInfo.h"

namespace world {

namespace {

// World blocks reach this far beyond their nominal size on every face.
constexpr double kBlockPad = 0.01;

// Takes out the first occurrence of v; nothing when there is none.
void removeFirst(rt::ArrayObj& list, const rt::Dynamic& v) {
    auto it = std::find_if(list.items.begin(), list.items.end(),
                           [&v](const rt::Dynamic& e) { return rt::dynamicEquals(e, v); });
    if (it != list.items.end()) list.items.erase(it);
}

// A class of the renderer side by name; null until that side registers it.
rt::Dynamic rendererClass(const char* name) {
    const rt::ClassInfo* c = rt::ClassRegistry::find(name);
    return c ? c->classValue() : rt::Dynamic();
}

bool hasAnimation(const rt::Dynamic& model) {
    // By name: a model is a script's or the renderer's object; any may carry an animation.
    return !model.isNull() && !rt::readMember(model, "animation", true).isNull();
}

}  // namespace

rt::Ref<physics::Shape> Area::addWorldBlock(double x, double y, double z, double w, double h, double d, int32_t group,
                                            int32_t collisionMask) {
    auto config = rt::make<physics::ShapeConfig>();
    config->collisionGroup = group;
    config->collisionMask = collisionMask;
    config->geometry = rt::make<physics::BoxGeometry>(w * 0.5 + kBlockPad, h * 0.5 + kBlockPad, d * 0.5 + kBlockPad);
    config->position = rt::make<physics::Vec3>(x + w * 0.5, y + h * 0.5, z + d * 0.5);
    auto shape = rt::make<physics::Shape>(config);
    shape->userData = rt::Dynamic(rt::Ref<Area>(this));
    body->addShape(shape);
    return shape;
}

// The frame groundCt of a ground list; without frames the built-in fallback. An area
// without a ground definition has no frames either, so its ground stands on the fallback.
rt::Dynamic Area::groundFrame(const char* list, const char* fallback) {
    GroundInfo* g = info ? info->groundInfo.get() : nullptr;
    rt::ArrayObj* frames = nullptr;
    if (g)
        frames = std::string_view(list) == "textures"    ? g->textures.get()
                 : std::string_view(list) == "emissions" ? g->emissions.get()
                                                         : g->normals.get();
    if (!frames || frames->items.empty()) return rt::Dynamic(render::GameRoot::builtinImage(rt::String(fallback)));
    const int64_t n = int64_t(frames->items.size());
    int64_t i = int64_t(groundCt) % n;
    if (i < 0) i += n;
    return frames->items[size_t(i)];
}

rt::Dynamic Area::getGroundTexture() {
    return groundFrame("textures", "black");
}

rt::Dynamic Area::getGroundEmission() {
    return groundFrame("emissions", "black");
}

rt::Dynamic Area::getGroundNormal() {
    return groundFrame("normals", "no_normal");
}

rt::Ref<rt::ArrayObj> Area::getModelArray(int32_t type) {
    switch (type) {
    case 1: return transparent;
    case 2: return selected;
    case 3: return water_block;
    default: return models;
    }
}

void Area::addModel(int32_t type, const rt::Dynamic& model) {
    rt::checkNotNull(getModelArray(type).get())->items.push_back(model);
    // The area's lists are fields scripts can clear: one is made again when something joins it,
    // and a cleared one holds nothing to remove.
    if (hasAnimation(model)) rt::scratch(animated).items.push_back(model);
}

void Area::removeModel(int32_t type, const rt::Dynamic& model) {
    removeFirst(*rt::checkNotNull(getModelArray(type).get()), model);
    if (animated) removeFirst(*animated, model);
}

void Area::addMask(const rt::Dynamic& mask) {
    rt::checkNotNull(mask.asObject());
    rt::scratch(masks).items.push_back(mask);
    // By name: a mask is a script's object with a mask and its models.
    const rt::Dynamic own = rt::readMember(mask, "mask", true);
    if (hasAnimation(own)) rt::scratch(animated).items.push_back(own);
    const rt::Dynamic children = rt::readMember(mask, "models", true);
    if (auto* list = children.as<rt::ArrayObj>())
        for (const rt::Dynamic& m : std::vector<rt::Dynamic>(list->items))
            if (hasAnimation(m)) rt::scratch(animated).items.push_back(m);
}

void Area::removeMask(const rt::Dynamic& mask) {
    rt::checkNotNull(mask.asObject());
    if (masks) removeFirst(*masks, mask);
    // By name: a mask is a script's object with a mask and its models.
    const rt::Dynamic own = rt::readMember(mask, "mask", true);
    if (animated) removeFirst(*animated, own);
    const rt::Dynamic children = rt::readMember(mask, "models", true);
    if (auto* list = children.as<rt::ArrayObj>())
        for (const rt::Dynamic& m : std::vector<rt::Dynamic>(list->items))
            if (animated) removeFirst(*animated, m);
}

rt::Dynamic Area::makeParticles(const rt::Dynamic& definition, const rt::Dynamic& text, const rt::Dynamic& value) {
    const rt::Dynamic cls = rendererClass("LightParticleSystem");
    if (cls.isNull()) return rt::Dynamic();
    const rt::Dynamic args[] = {definition, text, value};
    return rt::createInstance(cls, args);
}

rt::Dynamic Area::addParticles(const rt::String& name, double x, double y, double z, const rt::Dynamic& text,
                               const rt::Dynamic& value) {
    if (name.empty()) return rt::Dynamic();
    rt::Ref<quonda::particles::ParticleInfo> def = quonda::particles::ParticleInfo::get(name);
    if (!def) return rt::Dynamic();
    rt::Dynamic system = makeParticles(rt::Dynamic(def), text, value);
    if (system.isNull()) return system;
    // The identity with the translation in elements 12 to 14 (column-major).
    // By name: the particle system's class sits in the renderer, above this layer.
    if (auto* m = rt::readMember(system, "transform", true).asObject()) {
        const rt::Dynamic elements = rt::readMember(rt::Dynamic(m), "matrix", true);
        if (auto* a = elements.as<rt::ArrayBase>()) {
            for (int32_t i = 0; i < 16 && i < a->length(); ++i) a->set(i, rt::Dynamic(i % 5 == 0 ? 1.0 : 0.0));
            if (a->length() >= 15) a->set(12, rt::Dynamic(x)), a->set(13, rt::Dynamic(y)), a->set(14, rt::Dynamic(z));
        }
    }
    rt::scratch(particles).items.push_back(system);
    return system;
}

rt::Dynamic Area::addBillboard(const rt::Dynamic& definition, double x, double y, double z) {
    const rt::Dynamic cls = rendererClass("world.Billboard");
    if (cls.isNull()) return rt::Dynamic();
    const rt::Dynamic args[] = {rt::Dynamic(), definition, rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(z)};
    rt::Dynamic b = rt::createInstance(cls, args);
    rt::writeMember(b, "area", rt::Dynamic(rt::Ref<Area>(this)), true);
    rt::scratch(relative_billboards).items.push_back(b);
    // By name: the billboard's class sits in the renderer, above this layer.
    rt::writeMember(b, "__lastX", rt::readMember(b, "x", true), true);
    rt::writeMember(b, "__lastY", rt::readMember(b, "y", true), true);
    rt::writeMember(b, "__lastZ", rt::readMember(b, "z", true), true);
    if (!billboards.isNull()) {
        const rt::Dynamic addArgs[] = {b, rt::readMember(b, "__type", true)};
        rt::callMethod(billboards, "add", addArgs);
    }
    return b;
}

void Area::removeBillboard(const rt::Dynamic& billboard) {
    if (!relative_billboards) return;
    auto& list = relative_billboards->items;
    auto it =
        std::find_if(list.begin(), list.end(), [&](const rt::Dynamic& e) { return rt::dynamicEquals(e, billboard); });
    if (it == list.end()) return;
    list.erase(it);
    if (billboards.isNull()) return;
    // By name: billboards and the billboard are fields a script may replace.
    const rt::Dynamic args[] = {billboard, rt::readMember(billboard, "__type", true),
                                rt::readMember(billboard, "__lastX", true), rt::readMember(billboard, "__lastY", true),
                                rt::readMember(billboard, "__lastZ", true)};
    rt::callMethod(billboards, "remove", args);
}

}  // namespace world
