/*
 * Records, blends and replays the size of a world object's model as three factors against the
 * matrix its definition gives. Capturing divides the work between the current matrix and that
 * base; applying rebuilds the current matrix from the base, scales its diagonal and has the object
 * refresh itself. The base is read and not written, so it stays the fixed measure for each later
 * keyframe.
 */
#include "render/ModelScaleKeyframe.h"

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

ModelScaleKeyframe::ModelScaleKeyframe(double scaleX_, double scaleY_, double scaleZ_)
    : scaleX(scaleX_), scaleY(scaleY_), scaleZ(scaleZ_) {}

void ModelScaleKeyframe::set(Keyframe* other) {
    // Copies the factors and leaves the frame alone; copy is the method that sets a frame.
    const auto& k = sameKind<ModelScaleKeyframe>(other);
    scaleX = k.scaleX;
    scaleY = k.scaleY;
    scaleZ = k.scaleZ;
}

void ModelScaleKeyframe::setFromObject(const rt::Dynamic& object) {
    KeyframedObject& o = KeyframeTarget::worldObject(object);
    Mat4base& m = KeyframeTarget::modelMatrix(o);
    Mat4base& base = KeyframeTarget::modelBase(o);
    // The index picks the same diagonal element in both matrices, so the x, y and z factors are
    // found independently.
    scaleX = KeyframeTarget::scaleFactor(m, base, 0);
    scaleY = KeyframeTarget::scaleFactor(m, base, 5);
    scaleZ = KeyframeTarget::scaleFactor(m, base, 10);
}

rt::Ref<Keyframe> ModelScaleKeyframe::copy(double f) {
    auto k = rt::make<ModelScaleKeyframe>(scaleX, scaleY, scaleZ);
    // The new keyframe carries the frame passed in, not the one of this keyframe.
    k->frame = f;
    return k;
}

rt::Ref<Keyframe> ModelScaleKeyframe::interp(Keyframe* to, double t) {
    const auto& k = sameKind<ModelScaleKeyframe>(to);
    // Each axis blends on its own: a factor from 1 to 3 at t = 0.25 gives 0.75 + 0.75 = 1.5.
    return rt::make<ModelScaleKeyframe>((1 - t) * scaleX + t * k.scaleX, (1 - t) * scaleY + t * k.scaleY,
                                        (1 - t) * scaleZ + t * k.scaleZ);
}

void ModelScaleKeyframe::apply(const rt::Dynamic& object) {
    KeyframedObject& o = KeyframeTarget::worldObject(object);
    Mat4base& m = KeyframeTarget::modelMatrix(o);
    Mat4base& base = KeyframeTarget::modelBase(o);
    // The whole matrix comes back from the definition, its translation included.
    Mat4base::setMatrix(m.matrix, base.matrix);
    // Reads back the base value just copied and multiplies it, so a base element of 2 with a
    // factor of 1.5 becomes 3 however often this runs. An offset set earlier by a move keyframe is
    // gone by now, so moves on this matrix belong after scales.
    Mat4base::put(*m.matrix, 0, KeyframeTarget::element(m, 0) * scaleX);
    Mat4base::put(*m.matrix, 5, KeyframeTarget::element(m, 5) * scaleY);
    Mat4base::put(*m.matrix, 10, KeyframeTarget::element(m, 10) * scaleZ);
    // By name: a script's subclass of the world object may replace its updates.
    KeyframeTarget::call(object, "updateViewTransform");
    // Both updates come after the last write, since they would otherwise run on a partly scaled
    // matrix.
    KeyframeTarget::call(object, "updateTransform");
}

void ModelScaleKeyframe::save(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    if (!(scaleX == 1)) writeNumber(e, "sx", scaleX);
    if (!(scaleY == 1)) writeNumber(e, "sy", scaleY);
    if (!(scaleZ == 1)) writeNumber(e, "sz", scaleZ);
}

void ModelScaleKeyframe::load(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    // The attribute names must match those in save, where a missing one stands for a factor of 1.
    readNumber(e, "sx", scaleX);
    readNumber(e, "sy", scaleY);
    readNumber(e, "sz", scaleZ);
}

rt::String ModelScaleKeyframe::toString() {
    return rt::String("SCALE " + text(frame) + " [" + text(scaleX) + "," + text(scaleY) + "," + text(scaleZ) + "]");
}

// The defaults of 1.0 make a keyframe created by the runtime without arguments neutral; 0.0 would
// flatten the model.
void ModelScaleKeyframe::reflect(rt::ClassBuilder<ModelScaleKeyframe>& c) {
    c.name("render.ModelScaleKeyframe")
        .parent<Keyframe>()
        .ctor<double, double, double>({1.0, 1.0, 1.0})
        .field("scaleX", &ModelScaleKeyframe::scaleX)
        .field("scaleY", &ModelScaleKeyframe::scaleY)
        .field("scaleZ", &ModelScaleKeyframe::scaleZ);
}

}  // namespace render
