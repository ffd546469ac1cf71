/*
 * Keyframe for an object's position: it reads the place through the object's getters and applies
 * it through setPosition. The rest goes through the shared axis helpers, with x, y and z as the
 * values they work on. Object::moveTo walks by running one of these on the object's move track.
 */
#include "world/objects/MoveKeyframe.h"

#include "runtime/ClassBuilder.h"
#include "world/objects/BaseObject.h"

namespace world {

using quonda::lerp::keyframe::Keyframe;

MoveKeyframe::MoveKeyframe(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

void MoveKeyframe::set(Keyframe* other) {
    setAxes(*this, other);
}

// Takes the position at the moment of the call; Object::loopLerp uses this to remember where to
// return.
void MoveKeyframe::setFromObject(const rt::Dynamic& object) {
    BaseObject& o = target(object);
    x = o.getX();
    y = o.getY();
    z = o.getZ();
}

rt::Ref<Keyframe> MoveKeyframe::copy(double f) {
    return copyAxes(*this, f);
}

rt::Ref<Keyframe> MoveKeyframe::interp(Keyframe* to, double t) {
    return interpAxes(*this, to, t);
}

void MoveKeyframe::apply(const rt::Dynamic& object) {
    target(object).setPosition(x, y, z);
}

void MoveKeyframe::save(platform::Xml* element) {
    saveAxes(element, x, y, z);
}

void MoveKeyframe::load(platform::Xml* element) {
    loadAxes(element, x, y, z);
}

rt::String MoveKeyframe::toString() {
    return axesText("MOVE", frame, x, y, z);
}

void MoveKeyframe::reflect(rt::ClassBuilder<MoveKeyframe>& c) {
    c.name("world.MoveKeyframe")
        .parent<Keyframe>()
        .ctor<double, double, double>({0.0, 0.0, 0.0})
        .field("x", &MoveKeyframe::x)
        .field("y", &MoveKeyframe::y)
        .field("z", &MoveKeyframe::z);
}

}  // namespace world
