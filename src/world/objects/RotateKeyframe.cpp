/*
 * Holds a rotation as three values that can be captured from an object, copied, blended toward
 * another keyframe and set back on an object. The axis helpers shared with other keyframes do the
 * copying, blending and XML work, so this code mainly supplies its own x, y and z and the calls
 * that read and write an object's rotation.
 */
#include "world/objects/RotateKeyframe.h"

#include "runtime/ClassBuilder.h"
#include "world/objects/BaseObject.h"

namespace world {

using quonda::lerp::keyframe::Keyframe;

RotateKeyframe::RotateKeyframe(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

void RotateKeyframe::set(Keyframe* other) {
    setAxes(*this, other);
}

// Copies the values out of the object's vector, so turning the object afterwards leaves the
// keyframe as it was.
void RotateKeyframe::setFromObject(const rt::Dynamic& object) {
    const physics::Vec3& e = *target(object).getRotation();
    x = e.x;
    y = e.y;
    z = e.z;
}

rt::Ref<Keyframe> RotateKeyframe::copy(double f) {
    return copyAxes(*this, f);
}

rt::Ref<Keyframe> RotateKeyframe::interp(Keyframe* to, double t) {
    return interpAxes(*this, to, t);
}

void RotateKeyframe::apply(const rt::Dynamic& object) {
    target(object).setRotation(x, y, z);
}

void RotateKeyframe::save(platform::Xml* element) {
    saveAxes(element, x, y, z);
}

void RotateKeyframe::load(platform::Xml* element) {
    loadAxes(element, x, y, z);
}

rt::String RotateKeyframe::toString() {
    return axesText("ROT", frame, x, y, z);
}

void RotateKeyframe::reflect(rt::ClassBuilder<RotateKeyframe>& c) {
    c.name("world.RotateKeyframe")
        .parent<Keyframe>()
        .ctor<double, double, double>({0.0, 0.0, 0.0})
        .field("x", &RotateKeyframe::x)
        .field("y", &RotateKeyframe::y)
        .field("z", &RotateKeyframe::z);
}

}  // namespace world
