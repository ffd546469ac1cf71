#pragma once

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace world {

class Area;

// The flying projectiles of an area; their flight comes with the tool actions.
class Projectiles : public rt::RefObj {
    RT_CLASS(Projectiles)
public:
    rt::Ref<Area> area;
    rt::Ref<rt::ArrayObj> projectiles;

    explicit Projectiles(rt::Ref<Area> area = nullptr);

    // Moves one projectile for one update; false when it leaves the list.
    bool handleProjectile(double amount, const rt::Dynamic& projectile);
    // Keeps what handleProjectile keeps; an empty list stays the same list.
    void step(double amount);
};

}  // namespace world
