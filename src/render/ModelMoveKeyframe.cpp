/*
 * Records, blends and replays the translation of a world object's model matrix as a keyframe.
 * Values come from an object, from XML or from another keyframe, and apply puts them into the
 * matrix and then has the object refresh itself. Apart from apply, no method here changes the
 * object.
 */
#include "render/ModelMoveKeyframe.h"

#include "platform/Xml.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4base.h"
#include "render/KeyframeTarget.h"
#include "render/KeyframedObject.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace render {

using quonda::lerp::keyframe::Keyframe;
using quonda::renderer::Mat4base;

ModelMoveKeyframe::ModelMoveKeyframe(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

void ModelMoveKeyframe::set(Keyframe* other) {
    // The other keyframe must be of this class too, since its fields are read directly; its frame
    // is not taken over.
    const auto& k = sameKind<ModelMoveKeyframe>(other);
    x = k.x;
    y = k.y;
    z = k.z;
}

void ModelMoveKeyframe::setFromObject(const rt::Dynamic& object) {
    KeyframedObject& o = KeyframeTarget::worldObject(object);
    Mat4base& m = KeyframeTarget::modelMatrix(o);
    // Reads the same three elements that apply writes, so a recorded offset replays unchanged.
    x = KeyframeTarget::element(m, 12);
    y = KeyframeTarget::element(m, 13);
    z = KeyframeTarget::element(m, 14);
}

rt::Ref<Keyframe> ModelMoveKeyframe::copy(double f) {
    auto k = rt::make<ModelMoveKeyframe>(x, y, z);
    k->frame = f;
    return k;
}

rt::Ref<Keyframe> ModelMoveKeyframe::interp(Keyframe* to, double t) {
    const auto& k = sameKind<ModelMoveKeyframe>(to);
    // At t = 0 this gives the present offset and at t = 1 that of the other keyframe; x from -1 to
    // 3 at t = 0.5 gives 1. Neither input is changed.
    return rt::make<ModelMoveKeyframe>((1 - t) * x + t * k.x, (1 - t) * y + t * k.y, (1 - t) * z + t * k.z);
}

void ModelMoveKeyframe::apply(const rt::Dynamic& object) {
    KeyframedObject& o = KeyframeTarget::worldObject(object);
    Mat4base& m = KeyframeTarget::modelMatrix(o);
    // Rotation and scale elements stay as they are. All three values are in place before the
    // updates below, so neither sees a half-moved matrix.
    Mat4base::put(*m.matrix, 12, x);
    Mat4base::put(*m.matrix, 13, y);
    Mat4base::put(*m.matrix, 14, z);
    // By name: a script's subclass of the world object may replace its updates.
    KeyframeTarget::call(object, "updateViewTransform");
    KeyframeTarget::call(object, "updateTransform");
}

void ModelMoveKeyframe::save(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    // An offset of 0 on an axis matches the field's default, so a keyframe without any offset adds
    // no attributes here.
    if (!(x == 0)) writeNumber(e, "x", x);
    if (!(y == 0)) writeNumber(e, "y", y);
    if (!(z == 0)) writeNumber(e, "z", z);
}

void ModelMoveKeyframe::load(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    readNumber(e, "x", x);
    readNumber(e, "y", y);
    readNumber(e, "z", z);
}

rt::String ModelMoveKeyframe::toString() {
    return rt::String("MODEL_MOVE " + text(frame) + " [" + text(x) + "," + text(y) + "," + text(z) + "]");
}

// The registered strings are separate from the C++ names: renaming a member here must leave its
// string alone, or lookups by the old name fail.
void ModelMoveKeyframe::reflect(rt::ClassBuilder<ModelMoveKeyframe>& c) {
    c.name("render.ModelMoveKeyframe")
        .parent<Keyframe>()
        .ctor<double, double, double>({0.0, 0.0, 0.0})
        .field("x", &ModelMoveKeyframe::x)
        .field("y", &ModelMoveKeyframe::y)
        .field("z", &ModelMoveKeyframe::z);
}

}  // namespace render
