/*
 * Implements a keyframe holding an eye rotation as three numbers, which can be captured from an
 * object, blended with another keyframe, applied back and stored as XML. Objects arrive as dynamic
 * values and pass through one checked cast.
 */
#include "world/EyeRotateKeyframe.h"

#include "platform/Xml.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/BaseObject.h"

namespace world {

using quonda::lerp::keyframe::Keyframe;

namespace {

// Null and objects of another class are reported as separate script errors, so callers can use the
// reference without a check.
BaseObject& target(const rt::Dynamic& object) {
    if (object.isNull()) rt::nullObjectReference();
    auto* o = object.as<BaseObject>();
    if (!o) rt::invalidCast();
    return *o;
}

}  // namespace

EyeRotateKeyframe::EyeRotateKeyframe(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

void EyeRotateKeyframe::set(Keyframe* other) {
    const auto& k = sameKind<EyeRotateKeyframe>(other);
    x = k.x;
    y = k.y;
    z = k.z;
}

void EyeRotateKeyframe::setFromObject(const rt::Dynamic& object) {
    const physics::Vec3& e = *target(object).getEyeRotation();
    x = e.x;
    y = e.y;
    z = e.z;
}

// The copy takes the frame given here, not the frame of this keyframe.
rt::Ref<Keyframe> EyeRotateKeyframe::copy(double f) {
    auto k = rt::make<EyeRotateKeyframe>(x, y, z);
    k->frame = f;
    return k;
}

// Blends each component linearly: x from 10 to 20 at t 0.25 gives 0.75 * 10 + 0.25 * 20 = 12.5.
// The result's frame is not set here, and t is not clamped.
rt::Ref<Keyframe> EyeRotateKeyframe::interp(Keyframe* to, double t) {
    const auto& k = sameKind<EyeRotateKeyframe>(to);
    return rt::make<EyeRotateKeyframe>((1 - t) * x + t * k.x, (1 - t) * y + t * k.y, (1 - t) * z + t * k.z);
}

void EyeRotateKeyframe::apply(const rt::Dynamic& object) {
    target(object).setEyeRotation(x, y, z);
}

void EyeRotateKeyframe::save(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    // Zero components are left out of the element.
    if (x != 0) writeNumber(e, "x", x);
    if (y != 0) writeNumber(e, "y", y);
    if (z != 0) writeNumber(e, "z", z);
}

void EyeRotateKeyframe::load(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    readNumber(e, "x", x);
    readNumber(e, "y", y);
    readNumber(e, "z", z);
}

rt::String EyeRotateKeyframe::toString() {
    return rt::String("EROT " + text(frame) + " [" + text(x) + "," + text(y) + "," + text(z) + "]");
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
