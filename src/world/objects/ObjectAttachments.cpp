// The lights, particle systems and billboards an object carries with it.

#include <algorithm>

#include "quonda/common/ByName.h"
#include "quonda/particles/ParticleInfo.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/IRenderable.h"
#include "quonda/renderer/Point.h"
#include "render/Light.h"
#include "render/LightParticleSystem.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/info/BaseInfo.h"
#include "world/info/BaseObjectInfo.h"
#include "world/lights/Billboard.h"
#include "world/lights/LightInfo.h"
#include "world/objects/Object.h"

namespace world {

using render::Light;
using render::LightParticleSystem;

namespace {

// Matches by the id of the definition, so two lights made from one definition both match. An entry
// that is no Light, or whose info is no LightInfo, counts as no match instead of raising an error.
bool lightIs(const rt::Dynamic& d, const rt::String& id) {
    auto* light = d.as<Light>();
    auto* def = light ? light->info.as<LightInfo>() : nullptr;
    return def && def->id == id;
}

bool particlesAre(const rt::Dynamic& d, const rt::String& id) {
    auto* system = d.as<LightParticleSystem>();
    return system && system->info && system->info->id == id;
}

// Compares object identity, not content, and takes out one entry at most. A null list or item
// changes nothing. Erasing gives up the list's reference, so a caller that uses the item
// afterwards must hold its own.
void dropFrom(rt::ArrayObj* list, const rt::RefObj* item) {
    if (!list || !item) return;
    auto& items = list->items;
    auto it = std::find_if(items.begin(), items.end(), [&](const rt::Dynamic& d) { return d.asObject() == item; });
    if (it != items.end()) items.erase(it);
}

}  // namespace

// ---- lights: they follow the eye ----

void Object::addLight(const rt::String& id, double power_) {
    // A missing or unknown id is ignored silently, while an id that leads to a definition of
    // another class raises an invalid cast.
    if (id.isNull() || id.empty()) return;
    rt::Ref<BaseInfo> found = BaseInfo::get(rt::String("light"), id);
    if (!found) return;
    auto* def = dynamic_cast<LightInfo*>(found.get());
    if (!def) rt::invalidCast();
    rt::Ref<Light> light = def->create(rt::Ref<physics::Transform>(getEyeTransform()));
    // Power multiplies the three channels alike: with 0.5, a colour of 1, 0.8, 0.6 becomes 0.5,
    // 0.4, 0.3.
    light->color->r *= power_;
    light->color->g *= power_;
    light->color->b *= power_;
    light->updateMatrix();  // the reach follows the scaled colour
    if (!lights) lights = rt::make<rt::ArrayObj>();
    lights->items.push_back(rt::Dynamic(light));
    // Outside an area, or while children may not be added, the light is only kept in the object's
    // list.
    if (area && canAddChildren()) light->addToArea(rt::Dynamic(area));
}

bool Object::hasLight(const rt::String& id) const {
    return lights && std::any_of(lights->items.begin(), lights->items.end(),
                                 [&](const rt::Dynamic& d) { return lightIs(d, id); });
}

// Takes out the first match only, so two lights with the same id need two calls. The list stays
// allocated when its last light goes, which is why updateLightsPos tests for empty as well as
// null.
void Object::removeLight(const rt::String& id) {
    if (!lights) return;
    auto& items = lights->items;
    auto it = std::find_if(items.begin(), items.end(), [&](const rt::Dynamic& d) { return lightIs(d, id); });
    if (it == items.end()) return;
    // Taken before the erase, which destroys the entry that the iterator points to and may drop
    // the last other reference; the light is still needed to leave the area.
    rt::Ref<Light> light(it->as<Light>());
    items.erase(it);
    if (area) light->removedFromArea(rt::Dynamic(area));
}

void Object::updateLightsPos() {
    if (!lights || lights->items.empty() || !body) return;
    rt::Ref<physics::Transform> eye(getEyeTransform());
    for (const rt::Dynamic& d : lights->items)
        if (auto* light = d.as<Light>()) light->setPosition(eye);
}

// ---- particle systems: they follow the body ----

bool Object::hasParticles(const rt::String& id) const {
    return particles && std::any_of(particles->items.begin(), particles->items.end(),
                                    [&](const rt::Dynamic& d) { return particlesAre(d, id); });
}

// Gives null for an unknown id. Otherwise the new system goes into the object's own list and, when
// children may be added, into the area's list too; removeParticles has to clear both.
rt::Dynamic Object::addParticles(const rt::String& id, const rt::String& name, const rt::Dynamic& value) {
    rt::Ref<quonda::particles::ParticleInfo> def = quonda::particles::ParticleInfo::get(id);
    if (!def) return rt::Dynamic();
    rt::Ref<LightParticleSystem> system = carriedParticles(def, name, value);
    if (!particles) particles = rt::make<rt::ArrayObj>();
    particles->items.push_back(rt::Dynamic(system));
    if (area && canAddChildren()) {
        if (!area->particles) area->particles = rt::make<rt::ArrayObj>();
        area->particles->items.push_back(rt::Dynamic(system));
    }
    return rt::Dynamic(system);
}

// Builds and places the system but enters it in no list, which is left to the caller. The script
// variable "spawner" gives the system's scripts this object.
rt::Ref<LightParticleSystem> Object::carriedParticles(const rt::Ref<quonda::particles::ParticleInfo>& def,
                                                      const rt::String& name, const rt::Dynamic& value) {
    auto system = rt::make<LightParticleSystem>(def, name, value);
    system->object = rt::Dynamic(rt::Ref<Object>(this));
    system->vars->set("spawner", rt::Dynamic(rt::Ref<Object>(this)));
    placeParticles(*system);
    system->updatePos();
    return system;
}

// With its rotation the system takes the body's whole transform, without it only the
// body's position.
void Object::placeParticles(LightParticleSystem& system) {
    // Without a body the system keeps the transform it had, which may be none.
    if (!body) return;
    if (!system.transform) system.transform = rt::make<quonda::renderer::Mat4>();
    std::vector<double>& m = system.transform->matrix->items;
    m.resize(16);
    if (system.linkRotation()) {
        const std::vector<double>& t = transformToArray(getTransformCopy().get())->items;
        std::copy(t.begin(), t.end(), m.begin());
        return;
    }
    physics::Vec3 p;
    body->readPosition(p);
    // The matrix is reused between calls, so all sixteen numbers are rewritten to clear any
    // earlier rotation. A body at (3, 4, 5) gives the identity with 3, 4, 5 in elements 12 to 14.
    static const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::copy(kIdentity, kIdentity + 16, m.begin());
    m[12] = p.x, m[13] = p.y, m[14] = p.z;
}

void Object::removeParticles(const rt::Dynamic& system) {
    auto* s = system.as<LightParticleSystem>();
    if (!s) return;
    // Holds the system through both removals, since the lists may own the last references and its
    // renderable is read afterwards.
    rt::Ref<LightParticleSystem> keep(s);
    dropFrom(particles.get(), s);
    if (!area) return;
    dropFrom(area->particles.get(), s);
    if (auto* renderable = s->renderable.as<quonda::renderer::IRenderable>()) renderable->dispose();
}

void Object::removeParticlesById(const rt::String& id) {
    if (!particles) return;
    auto& items = particles->items;
    auto it = std::find_if(items.begin(), items.end(), [&](const rt::Dynamic& d) { return particlesAre(d, id); });
    // Passes a copy of the entry, because removeParticles takes its argument by reference and
    // erases that very entry from the list.
    if (it != items.end()) removeParticles(rt::Dynamic(*it));
}

void Object::updateParticlePos(const rt::Dynamic& system) {
    auto* s = system.as<LightParticleSystem>();
    if (!s) return;
    placeParticles(*s);
    s->updatePos();
}

void Object::updateParticlesPos() {
    if (!particles) return;
    for (size_t i = 0; i < particles->items.size(); ++i) updateParticlePos(particles->items[i]);
}

// ---- billboards: they keep an offset in the eye's frame ----

rt::Dynamic Object::addBillboard(const rt::Dynamic& icon, double x, double y, double z) {
    auto b = rt::make<Billboard>(rt::Dynamic(rt::Ref<Object>(this)), icon, x, y, z);
    if (body) {
        // A working point shared with updateBillboardPos, so the result is copied into the
        // billboard at once. The fourth coordinate of 1 marks a position, which a translation
        // moves, not a direction.
        quonda::renderer::Point& p = rt::scratch(point_);
        p.set(x, y, z, 1);
        invTransformPointEye(&p);
        b->x = p.x, b->y = p.y, b->z = p.z;
    }
    if (!billboards) billboards = rt::make<rt::ArrayObj>();
    billboards->items.push_back(rt::Dynamic(b));
    // Must be set before the billboard can be removed, as removeBillboard hands these last values
    // to the area.
    b->lastX = b->x, b->lastY = b->y, b->lastZ = b->z;
    if (area && !area->billboards.isNull())
        // By name: the area's billboards may be a script's own registry, with its own add, move and remove.
        quonda::common::callByName(area->billboards, "add", {rt::Dynamic(b), rt::Dynamic(b->type_)});
    return rt::Dynamic(b);
}

void Object::removeBillboard(const rt::Dynamic& billboard) {
    auto* b = billboard.as<Billboard>();
    if (!b) return;
    // Keeps the billboard alive after it leaves the list, because its type and last position are
    // still read for the area's call.
    rt::Ref<Billboard> keep(b);
    dropFrom(billboards.get(), b);
    if (area && !area->billboards.isNull())
        // By name: the area's billboards may be a script's own registry, with its own add, move and remove.
        quonda::common::callByName(area->billboards, "remove",
                                   {billboard, rt::Dynamic(b->type_), rt::Dynamic(b->lastX), rt::Dynamic(b->lastY),
                                    rt::Dynamic(b->lastZ)});
}

bool Object::hasBillboard(const rt::Dynamic& billboard) const {
    const rt::RefObj* b = billboard.asObject();
    return b && billboards &&
           std::any_of(billboards->items.begin(), billboards->items.end(),
                       [&](const rt::Dynamic& d) { return d.asObject() == b; });
}

// Starts from the stored object offset each time, not from the previous result, so repeated
// updates do not accumulate. The last position is left alone here.
void Object::updateBillboardPos(const rt::Dynamic& billboard) {
    auto* b = billboard.as<Billboard>();
    if (!b || !body) return;
    quonda::renderer::Point& p = rt::scratch(point_);
    p.set(b->objectX, b->objectY, b->objectZ, 1);
    invTransformPointEye(&p);
    b->x = p.x, b->y = p.y, b->z = p.z;
}

void Object::updateBillboardsPos() {
    if (!billboards) return;
    for (size_t i = 0; i < billboards->items.size(); ++i) updateBillboardPos(billboards->items[i]);
}

}  // namespace world
