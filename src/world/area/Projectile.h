#pragma once

#include <cstdint>

#include "quonda/particles/AnimatedParticle.h"
#include "runtime/Class.h"

namespace quonda::renderer {
class Point;
}

namespace world {

class BaseObject;
class Icon;

// A billboard particle fired into an area: it flies in a straight line, tells its handler
// (`item`) when it hits something and when it leaves, fades out, and may carry a light.
class Projectile : public quonda::particles::AnimatedParticle {
    RT_CLASS(Projectile)
public:
    rt::Dynamic item;  // the handler: anything with onProjectileHit and onProjectileRemove
    rt::Ref<BaseObject> spawner;
    int32_t type = 0;
    double frames = 0;   // flight time left, in ticks
    rt::Dynamic filter;  // which objects it can hit; null: none
    rt::Dynamic light;   // a point light that follows it, or null

    Projectile(rt::Dynamic item = {}, rt::Ref<BaseObject> spawner = nullptr, const rt::Ref<Icon>& icon = nullptr,
               double frames = 0, rt::Dynamic filter = {}, rt::Dynamic light = {});

    quonda::renderer::Point* getWorldPosition(quonda::renderer::Point* p);
    bool inArea(const rt::Dynamic& area) const;
};

}  // namespace world
