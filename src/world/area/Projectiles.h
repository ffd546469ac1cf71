#pragma once

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"

namespace quonda::renderer {
class Point;
}

namespace world {

class Area;
class BaseObject;
class Icon;
class Projectile;

// The flying projectiles of an area, in firing order: each update moves them, casts each
// flight step as a ray, tells the handlers of hits and removals and fades them out.
class Projectiles : public rt::RefObj {
    RT_CLASS(Projectiles)
public:
    rt::Ref<Area> area;
    rt::Ref<rt::ArrayObj> projectiles;
    rt::Ref<rt::StringMap> vars;  // "area": the handlers' events run with these

    // The two ends of a flight step's ray, shared by every list.
    static rt::Ref<quonda::renderer::Point>& from;
    static rt::Ref<quonda::renderer::Point>& to;

    explicit Projectiles(rt::Ref<Area> area = nullptr);

    // Moves one projectile by dt ticks; false once it has been removed.
    bool handleProjectile(const rt::Ref<Projectile>& p, double dt);
    // Keeps what handleProjectile keeps, in order; an empty list stays the same list.
    void step(double dt);
    void add(const rt::Ref<Projectile>& p);
    // Fires one projectile along dir at speed per tick for range units. Refused, with a
    // warning, when dir or speed is zero (or not finite): such a flight would never end.
    void spawnProjectile(const rt::Dynamic& item, const rt::Ref<BaseObject>& spawner, const rt::Ref<Icon>& icon,
                         double x, double y, double z, const rt::Dynamic& dir, double speed, double range,
                         const rt::Dynamic& filter, const rt::Dynamic& light);
    rt::Dynamic iterator();

private:
    void billboards(const char* op, Projectile& p, double x, double y, double z);
};

}  // namespace world
