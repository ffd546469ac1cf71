/*
 * Keeps three scale factors for one matrix of a world object, each relative to a base matrix that
 * stands for factor 1. Part chooses both matrices and the update that follows a change. Reading an
 * object compares its matrix with the base; applying starts again from the base and multiplies, so
 * the result depends on the base and the factors, not on the matrix's earlier state. The XML form
 * and interp work on the factors alone.
 */
#include "render/MatrixScaleKeyframe.h"

#include "platform/Xml.h"
#include "quonda/renderer/Mat4base.h"
#include "render/KeyframedObject.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace render {

using quonda::lerp::keyframe::Keyframe;
using quonda::renderer::Mat4base;

template <class Part>
MatrixScaleKeyframe<Part>::MatrixScaleKeyframe(double scaleX_, double scaleY_, double scaleZ_)
    : scaleX(scaleX_), scaleY(scaleY_), scaleZ(scaleZ_) {}

template <class Part>
void MatrixScaleKeyframe<Part>::set(Keyframe* other) {
    const auto& k = sameKind<MatrixScaleKeyframe>(other);
    scaleX = k.scaleX;
    scaleY = k.scaleY;
    scaleZ = k.scaleZ;
}

template <class Part>
void MatrixScaleKeyframe<Part>::setFromObject(const rt::Dynamic& object) {
    KeyframedObject& o = KeyframeTarget::worldObject(object);
    Mat4base& m = Part::matrix(o);
    Mat4base& base = Part::base(o);
    // 0, 5 and 10 are the diagonal of the 4 by 4 matrix, one element for each axis.
    scaleX = KeyframeTarget::scaleFactor(m, base, 0);
    scaleY = KeyframeTarget::scaleFactor(m, base, 5);
    scaleZ = KeyframeTarget::scaleFactor(m, base, 10);
}

template <class Part>
rt::Ref<Keyframe> MatrixScaleKeyframe<Part>::copy(double f) {
    auto k = rt::make<MatrixScaleKeyframe>(scaleX, scaleY, scaleZ);
    k->frame = f;
    return k;
}

template <class Part>
rt::Ref<Keyframe> MatrixScaleKeyframe<Part>::interp(Keyframe* to, double t) {
    const auto& k = sameKind<MatrixScaleKeyframe>(to);
    // The blend is linear, not by ratio: from 1 to 4, halfway gives 2.5 and not 2.
    return rt::make<MatrixScaleKeyframe>((1 - t) * scaleX + t * k.scaleX, (1 - t) * scaleY + t * k.scaleY,
                                   (1 - t) * scaleZ + t * k.scaleZ);
}

template <class Part>
void MatrixScaleKeyframe<Part>::apply(const rt::Dynamic& object) {
    KeyframedObject& o = KeyframeTarget::worldObject(object);
    Mat4base& m = Part::matrix(o);
    Mat4base& base = Part::base(o);
    // The whole matrix comes back from the base, its translation included.
    Mat4base::setMatrix(m.matrix, base.matrix);
    // Because the matrix was just reset, factors do not pile up. With 0.5 in the base and scaleX
    // 2, each apply gives 1; without the reset a second one would give 2. Elements off the
    // diagonal keep the base's values.
    Mat4base::put(*m.matrix, 0, KeyframeTarget::element(m, 0) * scaleX);
    Mat4base::put(*m.matrix, 5, KeyframeTarget::element(m, 5) * scaleY);
    Mat4base::put(*m.matrix, 10, KeyframeTarget::element(m, 10) * scaleZ);
    // Runs last, once the matrix is complete, so the update does not work from the unscaled base.
    Part::update(object);
}

template <class Part>
void MatrixScaleKeyframe<Part>::save(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    // The neutral value here is 1, so a factor of 0 is written out.
    if (!(scaleX == 1)) writeNumber(e, "sx", scaleX);
    if (!(scaleY == 1)) writeNumber(e, "sy", scaleY);
    if (!(scaleZ == 1)) writeNumber(e, "sz", scaleZ);
}

template <class Part>
void MatrixScaleKeyframe<Part>::load(platform::Xml* element) {
    platform::Xml& e = Keyframe::element(element);
    readNumber(e, "sx", scaleX);
    readNumber(e, "sy", scaleY);
    readNumber(e, "sz", scaleZ);
}

template <class Part>
rt::String MatrixScaleKeyframe<Part>::toString() {
    return rt::String(std::string(Part::scaleTag) + " " + text(frame) + " [" + text(scaleX) + "," + text(scaleY) +
                      "," + text(scaleZ) + "]");
}

template <class Part>
void MatrixScaleKeyframe<Part>::reflect(rt::ClassBuilder<MatrixScaleKeyframe>& c) {
    // Default arguments of the C++ constructor are not visible to the runtime, so they are
    // repeated here and must match the header: 1 leaves the size as the base has it.
    c.name(Part::scaleName)
        .template parent<Keyframe>()
        .template ctor<double, double, double>({1.0, 1.0, 1.0})
        .field("scaleX", &MatrixScaleKeyframe::scaleX)
        .field("scaleY", &MatrixScaleKeyframe::scaleY)
        .field("scaleZ", &MatrixScaleKeyframe::scaleZ);
}

// Both parts must stay in step with the extern declarations in the header.
template class MatrixScaleKeyframe<KeyframeTarget::Model>;
template class MatrixScaleKeyframe<KeyframeTarget::Tool>;

}  // namespace render
