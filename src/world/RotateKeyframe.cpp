/*
 * A keyframe that holds three rotation angles: it takes them from an object, blends them with
 * another keyframe's and writes them back to an object. The same three numbers go to and from XML
 * and are reflected for scripts.
 */
#include "world/RotateKeyframe.h"

#include "platform/Xml.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/BaseObject.h"

namespace world {

using quonda::lerp::keyframe::Keyframe;

namespace {

// Tells two failures apart: null raises a null reference, any other value that is not a BaseObject
// an invalid cast.
BaseObject& target(const rt::Dynamic& object) {
    if (object.isNull()) rt::nullObjectReference();
    auto* o = object.as<BaseObject>();
    if (!o) rt::invalidCast();
    return *o;
}

}  // namespace

RotateKeyframe::RotateKeyframe(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

void RotateKeyframe::set(Keyframe* other) {
    const auto& k = sameKind<RotateKeyframe>(other);
    x = k.x;
    y = k.y;
    z = k.z;
}

void RotateKeyframe::setFromObject(const rt::Dynamic& object) {
    const physics::Vec3& e = *target(object).getRotation();
    x = e.x;
    y = e.y;
    z = e.z;
}

// The copy takes the angles but sits at the frame given, not at this keyframe's own.
rt::Ref<Keyframe> RotateKeyframe::copy(double f) {
    auto k = rt::make<RotateKeyframe>(x, y, z);
    k->frame = f;
    return k;
}

rt::Ref<Keyframe> RotateKeyframe::interp(Keyframe* to, double t) {
    const auto& k = sameKind<RotateKeyframe>(to);
    // A straight blend per axis: from 10 to 30 at t = 0.25 gives 7.5 + 7.5 = 15.
    return rt::make<RotateKeyframe>((1 - t) * x + t * k.x, (1 - t) * y + t * k.y, (1 - t) * z + t * k.z);
}

void RotateKeyframe::apply(const rt::Dynamic& object) {
    target(object).setRotation(x, y, z);
}

void RotateKeyframe::save(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    // Zero angles are left out; a keyframe made with the default arguments already has them.
    if (x != 0) writeNumber(e, "x", x);
    if (y != 0) writeNumber(e, "y", y);
    if (z != 0) writeNumber(e, "z", z);
}

void RotateKeyframe::load(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    readNumber(e, "x", x);
    readNumber(e, "y", y);
    readNumber(e, "z", z);
}

rt::String RotateKeyframe::toString() {
    return rt::String("ROT " + text(frame) + " [" + text(x) + "," + text(y) + "," + text(z) + "]");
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
