/*
 * Implements a two-component vector that tells its listeners about changes: copy and copyPoint
 * pass through set, which stores the values and then calls update to dispatch the event.
 */
#include "quonda/voxels/renderer/Vec2.h"

#include "quonda/event/Event.h"
#include "quonda/renderer/Point.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::renderer {

Vec2::Vec2(double x_, double y_) : x(x_), y(y_) {}

void dispatchUpdated(event::EventDispatcher& vector) {
    auto e = rt::make<event::Event>(rt::String("updated"));
    vector.dispatchEvent(e.get());
}

void Vec2::update() {
    dispatchUpdated(*this);
}

void Vec2::set(double x_, double y_) {
    // With (1, 2) stored, set(1, 2) returns silently and set(1, 3) dispatches one event, not one
    // per component. Zeros of either sign compare equal, so replacing 0.0 with -0.0 alone is
    // neither stored nor announced.
    if (!componentChanged(x, x_) && !componentChanged(y, y_)) return;
    // Every component is stored before listeners run, so they see the whole new value.
    x = x_;
    y = y_;
    update();
}

void Vec2::copy(const Vec2* other) {
    rt::checkNotNull(other);
    set(other->x, other->y);
}

void Vec2::copyPoint(const quonda::renderer::Point* p) {
    rt::checkNotNull(p);
    set(p->x, p->y);
}

rt::Ref<Vec2> Vec2::clone() const {
    // Built through the constructor rather than set, so no event is dispatched.
    return rt::make<Vec2>(x, y);
}

void Vec2::reflect(rt::ClassBuilder<Vec2>& c) {
    c.name("com.brellwick.quonda.voxels.renderer.Vec2")
        .parent<event::EventDispatcher>()
        .ctor<double, double>()
        .field("x", &Vec2::x)
        .field("y", &Vec2::y)
        .method("update", &Vec2::update)
        .method("set", &Vec2::set)
        .method("copy", &Vec2::copy)
        .method("copyPoint", &Vec2::copyPoint)
        .method("clone", &Vec2::clone);
}

}  // namespace quonda::voxels::renderer
