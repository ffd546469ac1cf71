/*
 * Implements the three-component vector and registers it as physics.Vec3.
 */
#include "physics/Vec3.h"

#include <cmath>

#include "runtime/ClassBuilder.h"

namespace physics {

Vec3::Vec3(double ax, double ay, double az) : x(ax), y(ay), z(az) {}

// Writes in place, so every holder of a reference to this vector sees the new values.
void Vec3::set(double ax, double ay, double az) {
    x = ax;
    y = ay;
    z = az;
}

bool Vec3::isFinite() const {
    // One NaN or infinite component is enough to fail.
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

void Vec3::reflect(rt::ClassBuilder<Vec3>& c) {
    c.name("physics.Vec3")
        .ctor<double, double, double>({0.0, 0.0, 0.0})
        .field("x", &Vec3::x)
        .field("y", &Vec3::y)
        .field("z", &Vec3::z)
        .method("set", &Vec3::set);
}

}  // namespace physics
