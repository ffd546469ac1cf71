/*
 * Holds a four-channel tint that can be taken from a world object, blended with another tint,
 * written back to an object and stored as XML attributes. The reading and writing of objects goes
 * through KeyframeTarget, whose tint call gives a reference to a colour; apply changes that colour
 * in place and then notifies the object. Blending and copying build new keyframes and leave their
 * sources as they were.
 */
#include "render/ModelTintKeyframe.h"

#include "platform/Xml.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4base.h"
#include "render/KeyframeTarget.h"
#include "render/KeyframedObject.h"
#include "runtime/ClassBuilder.h"

namespace render {

using quonda::lerp::keyframe::Keyframe;
using quonda::renderer::Mat4base;

ModelTintKeyframe::ModelTintKeyframe(double r_, double g_, double b_, double a_) : r(r_), g(g_), b(b_), a(a_) {}

void ModelTintKeyframe::set(Keyframe* other) {
    const auto& k = sameKind<ModelTintKeyframe>(other);
    r = k.r;
    g = k.g;
    b = k.b;
    a = k.a;
}

void ModelTintKeyframe::setFromObject(const rt::Dynamic& object) {
    KeyframedObject& o = KeyframeTarget::worldObject(object);
    const quonda::renderer::Color& c = KeyframeTarget::tint(o);
    r = c.r;
    g = c.g;
    b = c.b;
    a = c.a;
}

rt::Ref<Keyframe> ModelTintKeyframe::copy(double f) {
    auto k = rt::make<ModelTintKeyframe>(r, g, b, a);
    k->frame = f;
    return k;
}

rt::Ref<Keyframe> ModelTintKeyframe::interp(Keyframe* to, double t) {
    const auto& k = sameKind<ModelTintKeyframe>(to);
    return rt::make<ModelTintKeyframe>((1 - t) * r + t * k.r, (1 - t) * g + t * k.g, (1 - t) * b + t * k.b,
                                       (1 - t) * a + t * k.a);
}

void ModelTintKeyframe::apply(const rt::Dynamic& object) {
    KeyframedObject& o = KeyframeTarget::worldObject(object);
    quonda::renderer::Color& c = KeyframeTarget::tint(o);
    // Unchanged channels cost the models nothing; a NaN channel never compares equal.
    if (r == c.r && g == c.g && b == c.b && a == c.a) return;
    // The four channels are stored before the one notification, so the object is told once per
    // change and not once per channel.
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    o.keyframedUpdateTint();
}

void ModelTintKeyframe::save(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    // The comparison is exact: 0.999 is written, and so is a NaN, which equals nothing.
    if (!(r == 1)) writeNumber(e, "r", r);
    if (!(g == 1)) writeNumber(e, "g", g);
    if (!(b == 1)) writeNumber(e, "b", b);
    if (!(a == 1)) writeNumber(e, "a", a);
}

void ModelTintKeyframe::load(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    readNumber(e, "r", r);
    readNumber(e, "g", g);
    readNumber(e, "b", b);
    readNumber(e, "a", a);
}

rt::String ModelTintKeyframe::toString() {
    return rt::String("TINT " + text(frame) + " [" + text(r) + "," + text(g) + "," + text(b) + "," + text(a) + "]");
}

void ModelTintKeyframe::reflect(rt::ClassBuilder<ModelTintKeyframe>& c) {
    // These constructor defaults repeat the C++ ones, and 1 is also the value that save omits, so
    // the three have to change together.
    c.name("render.ModelTintKeyframe")
        .parent<Keyframe>()
        .ctor<double, double, double, double>({1.0, 1.0, 1.0, 1.0})
        .field("r", &ModelTintKeyframe::r)
        .field("g", &ModelTintKeyframe::g)
        .field("b", &ModelTintKeyframe::b)
        .field("a", &ModelTintKeyframe::a);
}

}  // namespace render
