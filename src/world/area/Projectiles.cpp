#include "world/area/Projectiles.h"

#include <cmath>
#include <string>

#include "quonda/renderer/Color.h"
#include "quonda/renderer/Point.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/area/Area.h"
#include "world/objects/BaseObject.h"
#include "world/info/Icon.h"
#include "world/area/Projectile.h"
#include "world/base/WorldTrace.h"

namespace world {

rt::Ref<quonda::renderer::Point>& Projectiles::from = *new rt::Ref<quonda::renderer::Point>();
rt::Ref<quonda::renderer::Point>& Projectiles::to = *new rt::Ref<quonda::renderer::Point>();

namespace {

// The ray of a flight step tests object shapes whose mask has the projectile group.
constexpr int32_t kProjectileFlags = 0x80;

void startFading(Projectile& p) {
    p.decay = 0.1;
    p.set_alpha(0.95);
}

// Keeps a carried light with the projectile: its place, or its alpha.
void lightTo(const rt::Dynamic& light, double x, double y, double z) {
    // By name: a script gives the projectile its light, a light class's or an object of its own.
    rt::writeMember(light, "x", rt::Dynamic(x), true);
    rt::writeMember(light, "y", rt::Dynamic(y), true);
    rt::writeMember(light, "z", rt::Dynamic(z), true);
    rt::callMethod(light, "updateMatrix", rt::Args());
}

void lightAlpha(const rt::Dynamic& light, double a) {
    // By name: a script gives the projectile its light, a light class's or an object of its own.
    rt::writeMember(rt::readMember(light, "color", true), "a", rt::Dynamic(a), true);
}

void tellHandler(Projectile& p, const char* hook, Projectiles& list) {
    if (p.item.isNull()) return;
    const rt::Dynamic args[] = {rt::Dynamic(rt::Ref<Projectile>(&p)), rt::Dynamic(rt::Ref<Projectiles>(&list))};
    // By name: the item is a script's object, whose handler hooks it may define or replace.
    rt::callMethod(p.item, hook, rt::Args(args));
}

}  // namespace

Projectiles::Projectiles(rt::Ref<Area> a)
    : area(std::move(a)), projectiles(rt::make<rt::ArrayObj>()), vars(rt::make<rt::StringMap>()) {
    vars->set("area", rt::Dynamic(area));
    if (!from) from = rt::make<quonda::renderer::Point>();
    if (!to) to = rt::make<quonda::renderer::Point>();
}

void Projectiles::billboards(const char* op, Projectile& p, double x, double y, double z) {
    // By name: the area's billboards may be a script's own registry, with its own add, move and remove.
    if (area) area->fileBillboard(op, rt::Dynamic(rt::Ref<Projectile>(&p)), p.type, x, y, z);
}

void Projectiles::add(const rt::Ref<Projectile>& p) {
    if (!p) return;
    billboards("add", *p, p->x, p->y, p->z);
    projectiles->items.emplace_back(p);
}

void Projectiles::spawnProjectile(const rt::Dynamic& item, const rt::Ref<BaseObject>& spawner,
                                  const rt::Ref<Icon>& icon, double x, double y, double z, const rt::Dynamic& dir,
                                  double speed, double range, const rt::Dynamic& filter, const rt::Dynamic& light) {
    rt::checkNotNull(item.asObject());
    rt::checkNotNull(icon.get());
    rt::checkNotNull(dir.asObject());
    // By name: a script may pass any object with x, y and z.
    const double dx = rt::toNumber(rt::readMember(dir, "x", true)), dy = rt::toNumber(rt::readMember(dir, "y", true)),
                 dz = rt::toNumber(rt::readMember(dir, "z", true));
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    const double frames = range / (len * speed);
    if (!(len * speed > 0) || !std::isfinite(frames)) {
        WorldTrace::say("WARNING: Projectile not fired: direction " + std::to_string(len) + " and speed " +
                            std::to_string(speed) + " give no flight time",
                        "Projectiles", "spawnProjectile", 0);
        return;
    }
    auto p = rt::make<Projectile>(item, spawner, icon, frames, filter, light);
    p->x = x, p->y = y, p->z = z;
    p->velX = dx * speed, p->velY = dy * speed, p->velZ = dz * speed;
    if (!light.isNull()) {
        lightTo(light, x, y, z);
        lightAlpha(light, p->get_alpha());
        rt::checkNotNull(area.get())->point_lights->items.push_back(light);
    }
    add(p);
}

bool Projectiles::handleProjectile(const rt::Ref<Projectile>& proj, double dt) {
    Projectile& p = *rt::checkNotNull(proj.get());
    Area& a = *rt::checkNotNull(area.get());
    // A colour a script cleared is an error before the projectile moves.
    rt::checkNotNull(p.color.get());
    const double ox = p.x, oy = p.y, oz = p.z;
    bool moved = false;
    if (p.decay == 0) {
        // Held here: the hit test's hooks may clear the shared points.
        const rt::Ref<quonda::renderer::Point> start(&rt::scratch(from)), end(&rt::scratch(to));
        start->set(ox, oy, oz, 1);
        end->set(ox + dt * p.velX, oy + dt * p.velY, oz + dt * p.velZ, 1);
        const double fraction = a.raytrace(true, p.filter, rt::Dynamic(start), rt::Dynamic(end), kProjectileFlags);
        if (fraction >= 1.0) {
            p.x = end->x, p.y = end->y, p.z = end->z;
            moved = true;
            if (!p.light.isNull()) lightTo(p.light, p.x, p.y, p.z);
        } else {
            startFading(p);
            // By name: the projectile's item is a script's object, which may define this hook.
            tellHandler(p, "onProjectileHit", *this);
        }
        p.frames -= dt;
        if (p.frames < 0) startFading(p);
    }
    if (p.decay > 0) {
        p.set_alpha(p.get_alpha() - dt * p.decay);
        if (!p.light.isNull()) lightAlpha(p.light, p.get_alpha());
        moved = true;
    }
    if (p.scale_decay != 0) {
        p.scale -= dt * p.scale_decay;
        moved = true;
    }
    if (p.get_alpha() <= 0 || p.z <= 0) {
        // By name: the projectile's item is a script's object, which may define this hook.
        tellHandler(p, "onProjectileRemove", *this);
        if (!p.light.isNull()) {
            auto& lights = a.point_lights->items;
            for (auto it = lights.begin(); it != lights.end(); ++it)
                if (it->asObject() == p.light.asObject()) {
                    lights.erase(it);
                    break;
                }
        }
        billboards("remove", p, ox, oy, oz);
        return false;
    }
    if (moved && area) area->moveBillboard(p, p.type, ox, oy, oz);
    return true;
}

void Projectiles::step(double dt) {
    if (!projectiles || projectiles->items.empty()) return;
    rt::Ref<Projectiles> keep(this);
    auto kept = rt::make<rt::ArrayObj>();
    for (const rt::Dynamic& v : std::vector<rt::Dynamic>(projectiles->items))
        if (auto* p = v.as<Projectile>(); p && handleProjectile(rt::Ref<Projectile>(p), dt)) kept->items.push_back(v);
    projectiles = kept;
}

rt::Dynamic Projectiles::iterator() {
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(projectiles), false));
}

void Projectiles::reflect(rt::ClassBuilder<Projectiles>& c) {
    c.name("world.Projectiles")
        .ctor<rt::Ref<Area>>({rt::Dynamic()})
        .field("area", &Projectiles::area)
        .field("projectiles", &Projectiles::projectiles)
        .field("vars", &Projectiles::vars)
        .method("handleProjectile", &Projectiles::handleProjectile)
        .method("step", &Projectiles::step)
        .method("add", &Projectiles::add)
        .method("spawnProjectile", &Projectiles::spawnProjectile)
        .method("iterator", &Projectiles::iterator)
        .staticField("from", &Projectiles::from)
        .staticField("to", &Projectiles::to);
}

}  // namespace world
