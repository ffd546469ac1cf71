#include "world/ObjectKeyframes.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/BaseObject.h"

namespace world {

namespace {

double mix(double a, double b, double t) {
    return (1 - t) * a + t * b;
}

template <class K>
K& sameKind(quonda::lerp::keyframe::Keyframe* other) {
    auto* k = dynamic_cast<K*>(rt::checkNotNull(other));
    if (!k) rt::invalidCast();
    return *k;
}

// The target as a world object with a body; other targets are left alone.
BaseObject* placed(const rt::Dynamic& target) {
    auto* o = target.as<BaseObject>();
    return o && o->body ? o : nullptr;
}

}  // namespace

MoveKeyframe::MoveKeyframe(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

rt::Ref<quonda::lerp::keyframe::Keyframe> MoveKeyframe::copy(double f) {
    auto c = rt::make<MoveKeyframe>(x, y, z);
    c->frame = f;
    return c;
}

void MoveKeyframe::setFromObject(const rt::Dynamic& target) {
    if (BaseObject* o = placed(target)) x = o->getX(), y = o->getY(), z = o->getZ();
}

void MoveKeyframe::set(quonda::lerp::keyframe::Keyframe* other) {
    const auto& o = sameKind<MoveKeyframe>(other);
    x = o.x, y = o.y, z = o.z;
}

rt::Ref<quonda::lerp::keyframe::Keyframe> MoveKeyframe::interp(quonda::lerp::keyframe::Keyframe* to, double t) {
    const auto& o = sameKind<MoveKeyframe>(to);
    return rt::make<MoveKeyframe>(mix(x, o.x, t), mix(y, o.y, t), mix(z, o.z, t));
}

void MoveKeyframe::apply(const rt::Dynamic& target) {
    if (BaseObject* o = placed(target)) o->setPosition(x, y, z);
}

RotateKeyframe::RotateKeyframe(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

rt::Ref<quonda::lerp::keyframe::Keyframe> RotateKeyframe::copy(double f) {
    auto c = rt::make<RotateKeyframe>(x, y, z);
    c->frame = f;
    return c;
}

void RotateKeyframe::setFromObject(const rt::Dynamic& target) {
    if (BaseObject* o = placed(target)) {
        physics::Vec3* e = o->getRotation();
        x = e->x, y = e->y, z = e->z;
    }
}

void RotateKeyframe::set(quonda::lerp::keyframe::Keyframe* other) {
    const auto& o = sameKind<RotateKeyframe>(other);
    x = o.x, y = o.y, z = o.z;
}

rt::Ref<quonda::lerp::keyframe::Keyframe> RotateKeyframe::interp(quonda::lerp::keyframe::Keyframe* to, double t) {
    const auto& o = sameKind<RotateKeyframe>(to);
    return rt::make<RotateKeyframe>(mix(x, o.x, t), mix(y, o.y, t), mix(z, o.z, t));
}

void RotateKeyframe::apply(const rt::Dynamic& target) {
    if (BaseObject* o = placed(target)) o->setRotation(x, y, z);
}

ModelTintKeyframe::ModelTintKeyframe(double r_, double g_, double b_, double a_) : r(r_), g(g_), b(b_), a(a_) {}

rt::Ref<quonda::lerp::keyframe::Keyframe> ModelTintKeyframe::copy(double f) {
    auto c = rt::make<ModelTintKeyframe>(r, g, b, a);
    c->frame = f;
    return c;
}

void ModelTintKeyframe::setFromObject(const rt::Dynamic& target) {
    if (auto* o = target.as<BaseObject>()) r = o->__tint->r, g = o->__tint->g, b = o->__tint->b, a = o->__tint->a;
}

void ModelTintKeyframe::set(quonda::lerp::keyframe::Keyframe* other) {
    const auto& o = sameKind<ModelTintKeyframe>(other);
    r = o.r, g = o.g, b = o.b, a = o.a;
}

rt::Ref<quonda::lerp::keyframe::Keyframe> ModelTintKeyframe::interp(quonda::lerp::keyframe::Keyframe* to, double t) {
    const auto& o = sameKind<ModelTintKeyframe>(to);
    return rt::make<ModelTintKeyframe>(mix(r, o.r, t), mix(g, o.g, t), mix(b, o.b, t), mix(a, o.a, t));
}

void ModelTintKeyframe::apply(const rt::Dynamic& target) {
    if (auto* o = target.as<BaseObject>()) o->setTint(r, g, b, a);
}

void MoveKeyframe::reflect(rt::ClassBuilder<MoveKeyframe>& c) {
    c.name("world.MoveKeyframe")
        .parent<quonda::lerp::keyframe::Keyframe>()
        .ctor<double, double, double>({0.0, 0.0, 0.0})
        .field("x", &MoveKeyframe::x)
        .field("y", &MoveKeyframe::y)
        .field("z", &MoveKeyframe::z);
}

void RotateKeyframe::reflect(rt::ClassBuilder<RotateKeyframe>& c) {
    c.name("world.RotateKeyframe")
        .parent<quonda::lerp::keyframe::Keyframe>()
        .ctor<double, double, double>({0.0, 0.0, 0.0})
        .field("x", &RotateKeyframe::x)
        .field("y", &RotateKeyframe::y)
        .field("z", &RotateKeyframe::z);
}

void ModelTintKeyframe::reflect(rt::ClassBuilder<ModelTintKeyframe>& c) {
    c.name("world.ModelTintKeyframe")
        .parent<quonda::lerp::keyframe::Keyframe>()
        .ctor<double, double, double, double>({1.0, 1.0, 1.0, 1.0})
        .field("r", &ModelTintKeyframe::r)
        .field("g", &ModelTintKeyframe::g)
        .field("b", &ModelTintKeyframe::b)
        .field("a", &ModelTintKeyframe::a);
}

}  // namespace world
