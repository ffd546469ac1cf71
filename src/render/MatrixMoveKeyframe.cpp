/*
 * Keeps an offset for one matrix of a world object and moves it between keyframe, object and XML.
 * The template argument Part picks the matrix, the update that follows a change, and the names
 * used for text and registration. An offset is read from an object or from XML, blended with a
 * neighbour by interp, and written back by apply. The bodies live here and are instantiated at the
 * end for the two parts in use.
 */
#include "render/MatrixMoveKeyframe.h"

#include "platform/Xml.h"
#include "quonda/renderer/Mat4base.h"
#include "render/KeyframedObject.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace render {

using quonda::lerp::keyframe::Keyframe;
using quonda::renderer::Mat4base;

template <class Part>
MatrixMoveKeyframe<Part>::MatrixMoveKeyframe(double x_, double y_, double z_) : x(x_), y(y_), z(z_) {}

template <class Part>
void MatrixMoveKeyframe<Part>::set(Keyframe* other) {
    // Takes over the offset but not the frame, so this keyframe keeps its place in time.
    const auto& k = sameKind<MatrixMoveKeyframe>(other);
    x = k.x;
    y = k.y;
    z = k.z;
}

template <class Part>
void MatrixMoveKeyframe<Part>::setFromObject(const rt::Dynamic& object) {
    KeyframedObject& o = KeyframeTarget::worldObject(object);
    Mat4base& m = Part::matrix(o);
    // Elements 12, 13 and 14 of the 16 hold the translation.
    x = KeyframeTarget::element(m, 12);
    y = KeyframeTarget::element(m, 13);
    z = KeyframeTarget::element(m, 14);
}

template <class Part>
rt::Ref<Keyframe> MatrixMoveKeyframe<Part>::copy(double f) {
    auto k = rt::make<MatrixMoveKeyframe>(x, y, z);
    // The constructor takes no frame, so it is set afterwards.
    k->frame = f;
    return k;
}

template <class Part>
rt::Ref<Keyframe> MatrixMoveKeyframe<Part>::interp(Keyframe* to, double t) {
    const auto& k = sameKind<MatrixMoveKeyframe>(to);
    // With x going from 2 to 6, t = 0.25 gives 0.75 * 2 + 0.25 * 6 = 3. t is not clamped, so a
    // value outside 0 to 1 runs past the ends. The result's frame is not set here.
    return rt::make<MatrixMoveKeyframe>((1 - t) * x + t * k.x, (1 - t) * y + t * k.y, (1 - t) * z + t * k.z);
}

template <class Part>
void MatrixMoveKeyframe<Part>::apply(const rt::Dynamic& object) {
    KeyframedObject& o = KeyframeTarget::worldObject(object);
    Mat4base& m = Part::matrix(o);
    // The offset replaces the old translation rather than adding to it, so applying twice changes
    // nothing more. A scale keyframe on the same matrix resets the translation, so a move has to
    // be applied after it.
    Mat4base::put(*m.matrix, 12, x);
    Mat4base::put(*m.matrix, 13, y);
    Mat4base::put(*m.matrix, 14, z);
    Part::update(object);
}

template <class Part>
void MatrixMoveKeyframe<Part>::save(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    if (!(x == 0)) writeNumber(e, "x", x);
    if (!(y == 0)) writeNumber(e, "y", y);
    if (!(z == 0)) writeNumber(e, "z", z);
}

template <class Part>
void MatrixMoveKeyframe<Part>::load(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    readNumber(e, "x", x);
    readNumber(e, "y", y);
    readNumber(e, "z", z);
}

template <class Part>
rt::String MatrixMoveKeyframe<Part>::toString() {
    return rt::String(std::string(Part::moveTag) + " " + text(frame) + " [" + text(x) + "," + text(y) + "," + text(z) +
                      "]");
}

template <class Part>
void MatrixMoveKeyframe<Part>::reflect(rt::ClassBuilder<MatrixMoveKeyframe>& c) {
    // Part supplies the name, so each instantiation registers as a class of its own.
    c.name(Part::moveName)
        .template parent<Keyframe>()
        .template ctor<double, double, double>({0.0, 0.0, 0.0})
        .field("x", &MatrixMoveKeyframe::x)
        .field("y", &MatrixMoveKeyframe::y)
        .field("z", &MatrixMoveKeyframe::z);
}

// The header declares these instantiations extern, so this is where their code is made. A new Part
// needs a line here as well, or its users will not link.
template class MatrixMoveKeyframe<KeyframeTarget::Model>;
template class MatrixMoveKeyframe<KeyframeTarget::Tool>;

}  // namespace render
