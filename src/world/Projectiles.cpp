/*
 * Keeps an area's projectile list and prunes it on each step, swapping in a new array with the
 * entries that handleProjectile accepts.
 */
#include "world/Projectiles.h"

#include "runtime/ClassBuilder.h"
#include "world/Area.h"

namespace world {

Projectiles::Projectiles(rt::Ref<Area> a) : area(std::move(a)), projectiles(rt::make<rt::ArrayObj>()) {}

bool Projectiles::handleProjectile(double, const rt::Dynamic& projectile) {
    return !projectile.isNull();
}

void Projectiles::step(double amount) {
    if (!projectiles || projectiles->items.empty()) return;
    auto kept = rt::make<rt::ArrayObj>();
    // Walks a copy of the entries, so a change made to the list during the loop cannot invalidate
    // the iteration.
    for (const rt::Dynamic& v : std::vector<rt::Dynamic>(projectiles->items))
        if (handleProjectile(amount, v)) kept->items.push_back(v);
    projectiles = kept;
}

void Projectiles::reflect(rt::ClassBuilder<Projectiles>& c) {
    c.name("world.Projectiles")
        .ctor<rt::Ref<Area>>({rt::Dynamic()})
        .field("area", &Projectiles::area)
        .field("projectiles", &Projectiles::projectiles)
        .method("handleProjectile", &Projectiles::handleProjectile)
        .method("step", &Projectiles::step);
}

}  // namespace world
