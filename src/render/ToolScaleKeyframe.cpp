/*
 * Holds the scale of an object's tool along three axes as one animation key. The factors are
 * relative to the tool's base matrix: setFromObject takes them from the current and base matrices,
 * and apply rebuilds the current matrix from the base and the factors. Between keys, interp blends
 * two of them into a new one, which can be applied in turn. A factor of 1 is the neutral value,
 * used as the default for scripts and left out when saving.
 */
#include "render/ToolScaleKeyframe.h"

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

ToolScaleKeyframe::ToolScaleKeyframe(double scaleX_, double scaleY_, double scaleZ_)
    : scaleX(scaleX_), scaleY(scaleY_), scaleZ(scaleZ_) {}

void ToolScaleKeyframe::set(Keyframe* other) {
    const auto& k = sameKind<ToolScaleKeyframe>(other);
    scaleX = k.scaleX;
    scaleY = k.scaleY;
    scaleZ = k.scaleZ;
}

// Reads the same diagonal elements (0, 5 and 10) that apply writes, so capture and playback must
// keep using the same indices.
void ToolScaleKeyframe::setFromObject(const rt::Dynamic& object) {
    KeyframedObject& o = KeyframeTarget::worldObject(object);
    Mat4base& m = KeyframeTarget::toolMatrix(o);
    Mat4base& base = KeyframeTarget::toolBase(o);
    scaleX = KeyframeTarget::scaleFactor(m, base, 0);
    scaleY = KeyframeTarget::scaleFactor(m, base, 5);
    scaleZ = KeyframeTarget::scaleFactor(m, base, 10);
}

rt::Ref<Keyframe> ToolScaleKeyframe::copy(double f) {
    auto k = rt::make<ToolScaleKeyframe>(scaleX, scaleY, scaleZ);
    // The constructor takes only the factors, so the frame has to be set separately.
    k->frame = f;
    return k;
}

// Blends each axis linearly: from 1 to 3 at t = 0.25 gives 0.75 * 1 + 0.25 * 3 = 1.5. t is not
// clamped, so values outside 0..1 extrapolate. Neither key is changed.
rt::Ref<Keyframe> ToolScaleKeyframe::interp(Keyframe* to, double t) {
    const auto& k = sameKind<ToolScaleKeyframe>(to);
    return rt::make<ToolScaleKeyframe>((1 - t) * scaleX + t * k.scaleX, (1 - t) * scaleY + t * k.scaleY,
                                       (1 - t) * scaleZ + t * k.scaleZ);
}

void ToolScaleKeyframe::apply(const rt::Dynamic& object) {
    KeyframedObject& o = KeyframeTarget::worldObject(object);
    Mat4base& m = KeyframeTarget::toolMatrix(o);
    Mat4base& base = KeyframeTarget::toolBase(o);
    // The whole matrix comes back from the base, its translation included.
    Mat4base::setMatrix(m.matrix, base.matrix);
    // The elements read here are the base's, just copied in, so applying twice does not compound:
    // a base of 2 with a factor of 1.5 gives 3 each time.
    Mat4base::put(*m.matrix, 0, KeyframeTarget::element(m, 0) * scaleX);
    Mat4base::put(*m.matrix, 5, KeyframeTarget::element(m, 5) * scaleY);
    Mat4base::put(*m.matrix, 10, KeyframeTarget::element(m, 10) * scaleZ);
    // Comes last, once the matrix has its final values.
    KeyframeTarget::updateTool(object);
}

void ToolScaleKeyframe::save(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    // Written as a negated equality so that NaN, which equals nothing, is written out too.
    if (!(scaleX == 1)) writeNumber(e, "sx", scaleX);
    if (!(scaleY == 1)) writeNumber(e, "sy", scaleY);
    if (!(scaleZ == 1)) writeNumber(e, "sz", scaleZ);
}

void ToolScaleKeyframe::load(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    readNumber(e, "sx", scaleX);
    readNumber(e, "sy", scaleY);
    readNumber(e, "sz", scaleZ);
}

rt::String ToolScaleKeyframe::toString() {
    return rt::String("TOOL_SCALE " + text(frame) + " [" + text(scaleX) + "," + text(scaleY) + "," + text(scaleZ) +
                      "]");
}

void ToolScaleKeyframe::reflect(rt::ClassBuilder<ToolScaleKeyframe>& c) {
    c.name("render.ToolScaleKeyframe")
        .parent<Keyframe>()
        .ctor<double, double, double>({1.0, 1.0, 1.0})
        .field("scaleX", &ToolScaleKeyframe::scaleX)
        .field("scaleY", &ToolScaleKeyframe::scaleY)
        .field("scaleZ", &ToolScaleKeyframe::scaleZ);
}

}  // namespace render
