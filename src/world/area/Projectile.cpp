/*
 * Sets up a flying particle from an icon and answers where it is and whether it is still live.
 * Movement, fading and removal are driven from Projectiles, which reads and changes the fields set
 * here.
 */
#include "world/area/Projectile.h"

#include "quonda/renderer/Point.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/objects/BaseObject.h"
#include "world/info/Icon.h"
#include "world/items/ItemParticle.h"

namespace world {

Projectile::Projectile(rt::Dynamic item_, rt::Ref<BaseObject> spawner_, const rt::Ref<Icon>& icon, double frames_,
                       rt::Dynamic filter_, rt::Dynamic light_)
    : item(std::move(item_)),
      spawner(std::move(spawner_)),
      frames(frames_),
      filter(std::move(filter_)),
      light(std::move(light_)) {
    // Without an icon the type stays 0 and no image is set, which is also what a script gets when
    // it passes no arguments.
    if (!icon) return;
    type = icon->type;
    ItemParticle::showIcon(*this, *icon);
}

// Fills the caller's point and hands the same one back, so no new point is made.
quonda::renderer::Point* Projectile::getWorldPosition(quonda::renderer::Point* p) {
    rt::checkNotNull(p)->set(x, y, z, 1);
    return p;
}

// The argument is ignored. This is the exact opposite of the removal test in
// Projectiles::handleProjectile, so change both together: alpha 0.95 at z 0 is already out.
bool Projectile::inArea(const rt::Dynamic&) const {
    return get_alpha() > 0 && z > 0;
}

void Projectile::reflect(rt::ClassBuilder<Projectile>& c) {
    using D = rt::Dynamic;
    c.name("world.Projectile")
        .parent<quonda::particles::AnimatedParticle>()
        .ctor<D, rt::Ref<BaseObject>, rt::Ref<Icon>, double, D, D>({D(), D(), D(0.0), D(), D()})
        .field("item", &Projectile::item)
        .field("spawner", &Projectile::spawner)
        .field("type", &Projectile::type)
        .field("filter", &Projectile::filter)
        .field("frames", &Projectile::frames)
        .field("light", &Projectile::light)
        .method("getWorldPosition", &Projectile::getWorldPosition)
        .method("inArea", &Projectile::inArea);
}

}  // namespace world
