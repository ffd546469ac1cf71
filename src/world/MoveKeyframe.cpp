#include "world/MoveKeyframe.h"

#include "platform/Xml.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/BaseObject.h"

namespace world {

using quonda::lerp::keyframe::Keyframe;

namespace {

BaseObject& target(const rt::Dynamic& object) {
    if (object.isNull()) rt::nullObjectReference();
    auto* o = object.as<BaseObject>();
    if (!o) rt::invalidCast();
    return *o;
}

}  // namespace

MoveKeyframe::MoveKeyframe(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

void MoveKeyframe::set(Keyframe* other) {
    const auto& k = sameKind<MoveKeyframe>(other);
    x = k.x;
    y = k.y;
    z = k.z;
}

void MoveKeyframe::setFromObject(const rt::Dynamic& object) {
    BaseObject& o = target(object);
    x = o.getX();
    y = o.getY();
    z = o.getZ();
}

rt::Ref<Keyframe> MoveKeyframe::copy(double f) {
    auto k = rt::make<MoveKeyframe>(x, y, z);
    k->frame = f;
    return k;
}

rt::Ref<Keyframe> MoveKeyframe::interp(Keyframe* to, double t) {
    const auto& k = sameKind<MoveKeyframe>(to);
    return rt::make<MoveKeyframe>((1 - t) * x + t * k.x, (1 - t) * y + t * k.y, (1 - t) * z + t * k.z);
}

void MoveKeyframe::apply(const rt::Dynamic& object) {
    target(object).setPosition(x, y, z);
}

void MoveKeyframe::save(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    if (x != 0) writeNumber(e, "x", x);
    if (y != 0) writeNumber(e, "y", y);
    if (z != 0) writeNumber(e, "z", z);
}

void MoveKeyframe::load(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    readNumber(e, "x", x);
    readNumber(e, "y", y);
    readNumber(e, "z", z);
}

rt::String MoveKeyframe::toString() {
    return rt::String("MOVE " + text(frame) + " [" + text(x) + "," + text(y) + "," + text(z) + "]");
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
