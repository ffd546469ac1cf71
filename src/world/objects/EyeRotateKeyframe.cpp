/*
 * Keyframe for the turn of an object's eye: it reads the three angles from the object and writes
 * them back through setEyeRotation. Copying, interpolation, saving and the text form are left to
 * the axis helpers it shares with the move keyframe, so a change to those reaches both kinds.
 */
#include "world/objects/EyeRotateKeyframe.h"

#include "runtime/ClassBuilder.h"
#include "world/objects/BaseObject.h"

namespace world {

using quonda::lerp::keyframe::Keyframe;

EyeRotateKeyframe::EyeRotateKeyframe(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

void EyeRotateKeyframe::set(Keyframe* other) {
    setAxes(*this, other);
}

void EyeRotateKeyframe::setFromObject(const rt::Dynamic& object) {
    // The angles are copied out one by one, so the keyframe keeps its values when the object's eye
    // turns later.
    const physics::Vec3& e = *target(object).getEyeRotation();
    x = e.x;
    y = e.y;
    z = e.z;
}

rt::Ref<Keyframe> EyeRotateKeyframe::copy(double f) {
    return copyAxes(*this, f);
}

rt::Ref<Keyframe> EyeRotateKeyframe::interp(Keyframe* to, double t) {
    return interpAxes(*this, to, t);
}

void EyeRotateKeyframe::apply(const rt::Dynamic& object) {
    target(object).setEyeRotation(x, y, z);
}

void EyeRotateKeyframe::save(platform::Xml* element) {
    saveAxes(element, x, y, z);
}

void EyeRotateKeyframe::load(platform::Xml* element) {
    loadAxes(element, x, y, z);
}

rt::String EyeRotateKeyframe::toString() {
    return axesText("EROT", frame, x, y, z);
}

void EyeRotateKeyframe::reflect(rt::ClassBuilder<EyeRotateKeyframe>& c) {
    c.name("world.EyeRotateKeyframe")
        .parent<Keyframe>()
        .ctor<double, double, double>({0.0, 0.0, 0.0})
        .field("x", &EyeRotateKeyframe::x)
        .field("y", &EyeRotateKeyframe::y)
        .field("z", &EyeRotateKeyframe::z);
}

}  // namespace world
