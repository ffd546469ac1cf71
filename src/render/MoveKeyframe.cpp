/*
 * Keyframes the position of one part of a world object, the part being chosen at compile time.
 * Part supplies the matrix to read or write, the update call that follows a write, and the names
 * used for text and reflection. A position travels from the matrix into x, y and z, through interp
 * into new keyframes, and back into the matrix in apply.
 */
#include "render/MoveKeyframe.h"

#include "platform/Xml.h"
#include "quonda/renderer/Mat4base.h"
#include "render/KeyframedObject.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace render {

using quonda::lerp::keyframe::Keyframe;
using quonda::renderer::Mat4base;

template <class Part>
MoveKeyframe<Part>::MoveKeyframe(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

template <class Part>
void MoveKeyframe<Part>::set(Keyframe* other) {
    // MoveKeyframe here means the instantiation for this same Part, so model moves and tool moves
    // are different types to sameKind.
    const auto& k = sameKind<MoveKeyframe>(other);
    x = k.x;
    y = k.y;
    z = k.z;
}

template <class Part>
void MoveKeyframe<Part>::setFromObject(const rt::Dynamic& object) {
    KeyframedObject& o = KeyframeTarget::worldObject(object);
    Mat4base& m = Part::matrix(o);
    // Elements 12 to 14 hold the translation of a column-major matrix; rotation and scale sit in
    // the other elements and are not captured.
    x = KeyframeTarget::element(m, 12);
    y = KeyframeTarget::element(m, 13);
    z = KeyframeTarget::element(m, 14);
}

template <class Part>
rt::Ref<Keyframe> MoveKeyframe<Part>::copy(double f) {
    auto k = rt::make<MoveKeyframe>(x, y, z);
    k->frame = f;
    return k;
}

template <class Part>
rt::Ref<Keyframe> MoveKeyframe<Part>::interp(Keyframe* to, double t) {
    const auto& k = sameKind<MoveKeyframe>(to);
    // For x = 2, k.x = 6 and t = 0.25 this gives 1.5 + 1.5 = 3. The frame of the result is left
    // for the caller to set.
    return rt::make<MoveKeyframe>((1 - t) * x + t * k.x, (1 - t) * y + t * k.y, (1 - t) * z + t * k.z);
}

template <class Part>
void MoveKeyframe<Part>::apply(const rt::Dynamic& object) {
    KeyframedObject& o = KeyframeTarget::worldObject(object);
    Mat4base& m = Part::matrix(o);
    Mat4base::put(*m.matrix, 12, x);
    Mat4base::put(*m.matrix, 13, y);
    Mat4base::put(*m.matrix, 14, z);
    // The update has to follow the three writes to see the new position. It runs even when the
    // position is unchanged, with no early return as in the tint keyframe.
    Part::update(object);
}

template <class Part>
void MoveKeyframe<Part>::save(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    // Negative zero equals 0 and is left out as well, while a NaN is written.
    if (!(x == 0)) writeNumber(e, "x", x);
    if (!(y == 0)) writeNumber(e, "y", y);
    if (!(z == 0)) writeNumber(e, "z", z);
}

template <class Part>
void MoveKeyframe<Part>::load(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    readNumber(e, "x", x);
    readNumber(e, "y", y);
    readNumber(e, "z", z);
}

template <class Part>
rt::String MoveKeyframe<Part>::toString() {
    return rt::String(std::string(Part::moveTag) + " " + text(frame) + " [" + text(x) + "," + text(y) + "," + text(z) +
                      "]");
}

template <class Part>
void MoveKeyframe<Part>::reflect(rt::ClassBuilder<MoveKeyframe>& c) {
    c.name(Part::moveName)
        .template parent<Keyframe>()
        .template ctor<double, double, double>({0.0, 0.0, 0.0})
        .field("x", &MoveKeyframe::x)
        .field("y", &MoveKeyframe::y)
        .field("z", &MoveKeyframe::z);
}

// The member definitions live in this source file, so other files can link only to the parts
// instantiated here; a new Part needs its own line.
template class MoveKeyframe<KeyframeTarget::Model>;
template class MoveKeyframe<KeyframeTarget::Tool>;

}  // namespace render
