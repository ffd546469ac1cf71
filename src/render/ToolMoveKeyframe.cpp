/*
 * Keyframes the position of an object's tool as three numbers. setFromObject reads them from
 * elements 12 to 14 of the tool matrix, interp blends two keyframes into a new one, and apply
 * writes the result back to the same elements. save and load carry the numbers through XML.
 */
#include "render/ToolMoveKeyframe.h"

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

ToolMoveKeyframe::ToolMoveKeyframe(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

// Copies the offset only; the frame number stays this keyframe's own.
void ToolMoveKeyframe::set(Keyframe* other) {
    const auto& k = sameKind<ToolMoveKeyframe>(other);
    x = k.x;
    y = k.y;
    z = k.z;
}

void ToolMoveKeyframe::setFromObject(const rt::Dynamic& object) {
    KeyframedObject& o = KeyframeTarget::worldObject(object);
    Mat4base& m = KeyframeTarget::toolMatrix(o);
    x = KeyframeTarget::element(m, 12);
    y = KeyframeTarget::element(m, 13);
    z = KeyframeTarget::element(m, 14);
}

rt::Ref<Keyframe> ToolMoveKeyframe::copy(double f) {
    auto k = rt::make<ToolMoveKeyframe>(x, y, z);
    k->frame = f;
    return k;
}

rt::Ref<Keyframe> ToolMoveKeyframe::interp(Keyframe* to, double t) {
    const auto& k = sameKind<ToolMoveKeyframe>(to);
    // A straight blend: from 2 to 6 at t = 0.25 gives 0.75 * 2 + 0.25 * 6 = 3. t is not clamped,
    // so values outside 0 to 1 extrapolate.
    return rt::make<ToolMoveKeyframe>((1 - t) * x + t * k.x, (1 - t) * y + t * k.y, (1 - t) * z + t * k.z);
}

void ToolMoveKeyframe::apply(const rt::Dynamic& object) {
    KeyframedObject& o = KeyframeTarget::worldObject(object);
    Mat4base& m = KeyframeTarget::toolMatrix(o);
    Mat4base::put(*m.matrix, 12, x);
    Mat4base::put(*m.matrix, 13, y);
    Mat4base::put(*m.matrix, 14, z);
    // Comes last, so the update sees all three new elements. The matrix's other elements are left
    // alone.
    KeyframeTarget::updateTool(object);
}

void ToolMoveKeyframe::save(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    // Zero coordinates are left out of the element. Written as a negated equality, the test still
    // saves a NaN.
    if (!(x == 0)) writeNumber(e, "x", x);
    if (!(y == 0)) writeNumber(e, "y", y);
    if (!(z == 0)) writeNumber(e, "z", z);
}

void ToolMoveKeyframe::load(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    readNumber(e, "x", x);
    readNumber(e, "y", y);
    readNumber(e, "z", z);
}

rt::String ToolMoveKeyframe::toString() {
    return rt::String("TOOL_MOVE " + text(frame) + " [" + text(x) + "," + text(y) + "," + text(z) + "]");
}

void ToolMoveKeyframe::reflect(rt::ClassBuilder<ToolMoveKeyframe>& c) {
    c.name("render.ToolMoveKeyframe")
        .parent<Keyframe>()
        .ctor<double, double, double>({0.0, 0.0, 0.0})
        .field("x", &ToolMoveKeyframe::x)
        .field("y", &ToolMoveKeyframe::y)
        .field("z", &ToolMoveKeyframe::z);
}

}  // namespace render
