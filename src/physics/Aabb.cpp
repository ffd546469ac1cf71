/*
 * Holds the box's operations; scripts get the bounds and set, while overlaps and isFinite are not
 * reflected.
 */
#include "physics/Aabb.h"

#include <cmath>

#include "runtime/ClassBuilder.h"

namespace physics {

Aabb::Aabb() = default;

// Stores the corners as given, unsorted, so the minimum must come first.
void Aabb::set(double x0, double y0, double z0, double x1, double y1, double z1) {
    minX = x0, minY = y0, minZ = z0, maxX = x1, maxY = y1, maxZ = z1;
}

// Touching counts: x ranges 0 to 1 and 1 to 2 overlap. A NaN bound fails its comparison, giving no
// overlap.
bool Aabb::overlaps(const Aabb& o) const {
    return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY && minZ <= o.maxZ && o.minZ <= maxZ;
}

bool Aabb::isFinite() const {
    for (double v : {minX, minY, minZ, maxX, maxY, maxZ})
        if (!std::isfinite(v)) return false;
    return true;
}

void Aabb::reflect(rt::ClassBuilder<Aabb>& c) {
    c.name("physics.Aabb")
        .ctor<>()
        .field("minX", &Aabb::minX)
        .field("minY", &Aabb::minY)
        .field("minZ", &Aabb::minZ)
        .field("maxX", &Aabb::maxX)
        .field("maxY", &Aabb::maxY)
        .field("maxZ", &Aabb::maxZ)
        .method("set", &Aabb::set);
}

}  // namespace physics
