/*
 * Resolves a script value to the world object a keyframe animates and hands out its matrices and
 * tint as references, raising a script error where one is missing. Both update paths take the
 * script value and resolve it again through worldObject before the object remakes its transforms.
 * The element helpers only read, so a matrix must have passed the null checks first.
 */
#include "render/KeyframeTarget.h"

#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4base.h"
#include "render/KeyframedObject.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace render {

using quonda::renderer::Mat4base;

namespace {

Mat4base& present(Mat4base* m) {
    // A Mat4base can exist without its element list, so both are checked; element() dereferences
    // the list with no check of its own.
    rt::checkNotNull(m);
    rt::checkNotNull(m->matrix.get());
    return *m;
}

}  // namespace

KeyframedObject& KeyframeTarget::worldObject(const rt::Dynamic& object) {
    if (object.isNull()) rt::nullObjectReference();
    KeyframedObject* o = KeyframedObject::of(object);
    if (!o) rt::invalidCast();
    return *o;
}

Mat4base& KeyframeTarget::modelMatrix(KeyframedObject& object) {
    return present(object.keyframedModelTransform());
}

Mat4base& KeyframeTarget::toolMatrix(KeyframedObject& object) {
    return present(object.keyframedToolTransform());
}

Mat4base& KeyframeTarget::modelBase(KeyframedObject& object) {
    return present(object.keyframedModelBase());
}

quonda::renderer::Color& KeyframeTarget::tint(KeyframedObject& object) {
    return *rt::checkNotNull(object.keyframedTint());
}

Mat4base& KeyframeTarget::toolBase(KeyframedObject& object) {
    return present(object.keyframedToolBase());
}

void KeyframeTarget::updateTool(const rt::Dynamic& object) {
    KeyframedObject& o = worldObject(object);
    // The link query comes first, so an object without a tool raises its error before either
    // transform is remade.
    if (o.keyframedToolLinked())
        o.keyframedUpdateViewTransform();
    else
        o.keyframedUpdateTransform();
}

void KeyframeTarget::Model::update(const rt::Dynamic& object) {
    KeyframedObject& o = worldObject(object);
    o.keyframedUpdateViewTransform();
    o.keyframedUpdateTransform();
}

double KeyframeTarget::element(const Mat4base& m, int i) {
    return Mat4base::at(*m.matrix, i);
}

double KeyframeTarget::scaleFactor(const Mat4base& m, const Mat4base& base, int i) {
    const double b = element(base, i);
    // An element of 3 over a base of 2 gives 1.5; an index past the end of base reads 0 and so
    // gives 1.
    return b == 0 ? 1.0 : element(m, i) / b;
}

}  // namespace render
