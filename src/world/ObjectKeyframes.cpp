#include "world/ObjectKeyframes.h"

#include "runtime/ClassBuilder.h"
#include "world/BaseObject.h"

namespace world {

namespace {

double mix(double a, double b, double t) {
    return a + (b - a) * t;
}

// The target as a world object with a body; other targets are left alone.
BaseObject* placed(const rt::Dynamic& target) {
    auto* o = target.as<BaseObject>();
    return o && o->body ? o : nullptr;
}

}  // namespace

MoveKeyframe::MoveKeyframe(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

rt::Ref<quonda::lerp::Keyframe> MoveKeyframe::copy(double f) {
    auto c = rt::make<MoveKeyframe>(x, y, z);
    c->frame = f;
    return c;
}

void MoveKeyframe::setFromObject(const rt::Dynamic& target) {
    if (BaseObject* o = placed(target)) x = o->getX(), y = o->getY(), z = o->getZ();
}

void MoveKeyframe::apply(const rt::Dynamic& target, quonda::lerp::Keyframe* from, double t) {
    auto* f = dynamic_cast<MoveKeyframe*>(from);
    if (BaseObject* o = placed(target); o && f) o->setPosition(mix(f->x, x, t), mix(f->y, y, t), mix(f->z, z, t));
}

RotateKeyframe::RotateKeyframe(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

rt::Ref<quonda::lerp::Keyframe> RotateKeyframe::copy(double f) {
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

void RotateKeyframe::apply(const rt::Dynamic& target, quonda::lerp::Keyframe* from, double t) {
    auto* f = dynamic_cast<RotateKeyframe*>(from);
    if (BaseObject* o = placed(target); o && f) o->setRotation(mix(f->x, x, t), mix(f->y, y, t), mix(f->z, z, t));
}

ModelTintKeyframe::ModelTintKeyframe(double r_, double g_, double b_, double a_) : r(r_), g(g_), b(b_), a(a_) {}

rt::Ref<quonda::lerp::Keyframe> ModelTintKeyframe::copy(double f) {
    auto c = rt::make<ModelTintKeyframe>(r, g, b, a);
    c->frame = f;
    return c;
}

void ModelTintKeyframe::setFromObject(const rt::Dynamic& target) {
    if (auto* o = target.as<BaseObject>()) r = o->__tint->r, g = o->__tint->g, b = o->__tint->b, a = o->__tint->a;
}

void ModelTintKeyframe::apply(const rt::Dynamic& target, quonda::lerp::Keyframe* from, double t) {
    auto* f = dynamic_cast<ModelTintKeyframe*>(from);
    if (auto* o = target.as<BaseObject>(); o && f)
        o->setTint(mix(f->r, r, t), mix(f->g, g, t), mix(f->b, b, t), mix(f->a, a, t));
}

void MoveKeyframe::reflect(rt::ClassBuilder<MoveKeyframe>& c) {
    c.name("world.MoveKeyframe")
        .parent<quonda::lerp::Keyframe>()
        .ctor<double, double, double>({0.0, 0.0, 0.0})
        .field("x", &MoveKeyframe::x)
        .field("y", &MoveKeyframe::y)
        .field("z", &MoveKeyframe::z);
}

void RotateKeyframe::reflect(rt::ClassBuilder<RotateKeyframe>& c) {
    c.name("world.RotateKeyframe")
        .parent<quonda::lerp::Keyframe>()
        .ctor<double, double, double>({0.0, 0.0, 0.0})
        .field("x", &RotateKeyframe::x)
        .field("y", &RotateKeyframe::y)
        .field("z", &RotateKeyframe::z);
}

void ModelTintKeyframe::reflect(rt::ClassBuilder<ModelTintKeyframe>& c) {
    c.name("world.ModelTintKeyframe")
        .parent<quonda::lerp::Keyframe>()
        .ctor<double, double, double, double>({1.0, 1.0, 1.0, 1.0})
        .field("r", &ModelTintKeyframe::r)
        .field("g", &ModelTintKeyframe::g)
        .field("b", &ModelTintKeyframe::b)
        .field("a", &ModelTintKeyframe::a);
}

}  // namespace world
