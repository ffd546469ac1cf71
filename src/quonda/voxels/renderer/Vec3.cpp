/*
 * The three-component counterpart of Vec2, sharing its change test and its event dispatch: copy
 * and copyPoint go through set, which ends in update.
 */
#include "quonda/voxels/renderer/Vec3.h"

#include "quonda/renderer/Point.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::renderer {

Vec3::Vec3(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

void Vec3::update() {
    // The helper takes the EventDispatcher base, which is why one function serves both vector
    // classes.
    dispatchUpdated(*this);
}

void Vec3::set(double x_, double y_, double z_) {
    // One differing component is enough: from (1, 2, 3), set(1, 2, 4) goes on to store all three
    // and dispatches once.
    if (!componentChanged(x, x_) && !componentChanged(y, y_) && !componentChanged(z, z_)) return;
    x = x_;
    y = y_;
    z = z_;
    // Must stay after the three stores, or a listener could read a mix of old and new components.
    update();
}

void Vec3::copy(const Vec3* other) {
    rt::checkNotNull(other);
    set(other->x, other->y, other->z);
}

void Vec3::copyPoint(const quonda::renderer::Point* p) {
    rt::checkNotNull(p);
    set(p->x, p->y, p->z);
}

rt::Ref<Vec3> Vec3::clone() const {
    return rt::make<Vec3>(x, y, z);
}

void Vec3::reflect(rt::ClassBuilder<Vec3>& c) {
    c.name("com.brellwick.quonda.voxels.renderer.Vec3")
        .parent<event::EventDispatcher>()
        .ctor<double, double, double>()
        .field("x", &Vec3::x)
        .field("y", &Vec3::y)
        .field("z", &Vec3::z)
        .method("update", &Vec3::update)
        .method("set", &Vec3::set)
        .method("copy", &Vec3::copy)
        .method("copyPoint", &Vec3::copyPoint)
        .method("clone", &Vec3::clone);
}

}  // namespace quonda::voxels::renderer
