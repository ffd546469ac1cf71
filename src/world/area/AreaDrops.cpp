// The area's entries for dropping items and firing projectiles, which its lists carry out.

#include <string_view>

#include "quonda/particles/AnimatedParticle.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "world/area/Area.h"
#include "world/area/AreaItems.h"
#include "world/objects/BaseObject.h"
#include "world/lights/Billboards.h"
#include "world/info/Icon.h"
#include "world/area/Projectiles.h"

namespace world {

rt::Dynamic Area::dropItem(const rt::Dynamic& item, const rt::Dynamic& from, double x, double y, double z,
                           const rt::Dynamic& dir, double speed) {
    return rt::checkNotNull(items.get())->dropItem(item, rt::Dynamic(rt::Ref<Area>(this)), from, x, y, z, dir, speed);
}

void Area::fireProjectile(const rt::Dynamic& item, const rt::Dynamic& spawner, const rt::Dynamic& icon, double x,
                          double y, double z, const rt::Dynamic& dir, double speed, double range,
                          const rt::Dynamic& filter, const rt::Dynamic& light) {
    auto* s = spawner.as<BaseObject>();
    if (!spawner.isNull() && !s) rt::invalidCast();
    auto* i = icon.as<Icon>();
    if (!icon.isNull() && !i) rt::invalidCast();
    rt::checkNotNull(projectiles.get())
        ->spawnProjectile(item, rt::Ref<BaseObject>(s), rt::Ref<Icon>(i), x, y, z, dir, speed, range, filter, light);
}

// Every moving item and projectile reports each update: a registry of the area's own class is
// called without the lookup by name (a script's registry is not).
Billboards* Area::ownBillboards() const {
    // Before the classes are registered no class record matches.
    const rt::ClassInfo* own = Billboards::staticClassInfo();
    rt::RefObj* b = billboards.asObject();
    return own && b && b->classInfo() == own ? static_cast<Billboards*>(b) : nullptr;
}

// By name: the area's billboards may be a script's own registry, with its own add, move and remove.
bool Area::fileBillboard(const char* op, const rt::Dynamic& particle, int32_t type, double x, double y, double z) {
    if (billboards.isNull()) return false;
    const std::string_view name(op);
    // The area's own registry runs no script: it is called in place.
    if (Billboards* own = ownBillboards()) {
        if (name == "move") return !own->refile(particle, type, x, y, z);
        if (name == "add") return own->add(particle, type), false;
        if (name == "remove") return own->remove(particle, type, x, y, z), false;
    }
    const rt::Dynamic args[] = {particle, rt::Dynamic(type), rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(z)};
    // Adding takes the particle and its type only.
    const size_t n = name == "add" ? 2 : 5;
    // By name: billboards is a field a script may replace with its own registry.
    rt::callMethod(billboards, op, rt::Args(args, n));
    return true;
}

bool Area::moveBillboard(quonda::particles::AnimatedParticle& particle, int32_t type, double ox, double oy, double oz) {
    if (Billboards* own = ownBillboards()) return !own->refile(particle, type, ox, oy, oz);
    return fileBillboard("move", rt::Dynamic(rt::Ref<quonda::particles::AnimatedParticle>(&particle)), type, ox, oy,
                         oz);
}

}  // namespace world
