// What is drawn with an area or fixed into its ground body: world blocks, models by draw
// type, object masks and the ground texture frames.

#include <algorithm>

#include "physics/BoxGeometry.h"
#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "physics/ShapeConfig.h"
#include "physics/Vec3.h"
#include "quonda/particles/ParticleInfo.h"
#include "quonda/renderer/ElementArray.h"
#include "quonda/renderer/Mat4.h"
#include "render/LightParticleSystem.h"
#include "render/RenderHost.h"
#include "runtime/ArrayBase.h"
#include "runtime/ClassInfo.h"
#include "runtime/Convert.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/info/AreaInfo.h"
#include "world/info/GroundInfo.h"
#include "world/lights/Billboard.h"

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
    if (!frames || frames->items.empty()) return rt::Dynamic(render::RenderHost::builtinImage(rt::String(fallback)));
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
    return rt::Dynamic(rt::make<render::LightParticleSystem>(
        rt::Conv<rt::Ref<quonda::particles::ParticleInfo>>::from(definition), rt::Conv<rt::String>::from(text), value));
}

rt::Dynamic Area::addParticles(const rt::String& name, double x, double y, double z, const rt::Dynamic& text,
                               const rt::Dynamic& value) {
    if (name.empty()) return rt::Dynamic();
    rt::Ref<quonda::particles::ParticleInfo> def = quonda::particles::ParticleInfo::get(name);
    if (!def) return rt::Dynamic();
    rt::Dynamic system = makeParticles(rt::Dynamic(def), text, value);
    // The identity with the translation in elements 12 to 14 (column-major).
    auto* placed = system.as<render::LightParticleSystem>();
    if (quonda::renderer::Mat4* m = placed ? placed->transform.get() : nullptr; m && m->matrix) {
        std::vector<double>& a = m->matrix->items;
        for (size_t i = 0; i < 16 && i < a.size(); ++i) a[i] = i % 5 == 0 ? 1.0 : 0.0;
        if (a.size() >= 15) a[12] = x, a[13] = y, a[14] = z;
    }
    rt::scratch(particles).items.push_back(system);
    return system;
}

rt::Dynamic Area::addBillboard(const rt::Dynamic& definition, double x, double y, double z) {
    auto b = rt::make<Billboard>(rt::Dynamic(), definition, x, y, z);
    b->area = rt::Ref<Area>(this);
    rt::scratch(relative_billboards).items.push_back(rt::Dynamic(b));
    b->lastX = b->x, b->lastY = b->y, b->lastZ = b->z;
    if (!billboards.isNull()) {
        const rt::Dynamic addArgs[] = {rt::Dynamic(b), rt::Dynamic(b->type_)};
        // By name: the billboard registry is the area's field, which a script may replace with its own.
        rt::callMethod(billboards, "add", addArgs);
    }
    return rt::Dynamic(b);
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
