/*
 * Derives the projection, the combined view transform and its inverse from the camera's position,
 * rotation and lens, recomputing them only when asked. Setters record what became stale in the
 * dirty bits, and each getter rebuilds its matrix if its bit is set, first refreshing the matrix
 * it depends on: inverse from transform, transform from projection. The matrices are updated in
 * place, so a reference from a getter shows later rebuilds too. Several methods share one
 * class-wide scratch point, whose contents last only until the next of them runs.
 */
#include "quonda/renderer/Camera.h"
#include "runtime/ClassBuilder.h"

#include <cmath>
#include <numbers>

#include "runtime/ScriptException.h"

namespace quonda::renderer {

rt::Ref<Point>& Camera::p() {
    static rt::Ref<Point> point;
    return point;
}

// Makes the point again whenever the slot is null, which the script side can also see as the
// static field p.
Point& Camera::scratch() {
    rt::Ref<Point>& point = p();
    if (!point) point = rt::make<Point>();
    return *point;
}

// The three matrices stay null here; dirty starts as ALL, so the first getter call creates them.
Camera::Camera() : rotation(rt::make<Basis>()) {}

Basis& Camera::basis() const {
    return *rt::checkNotNull(rotation.get());
}

// A NaN never equals the stored value, so it always counts as a change.
double Camera::set_x(double value) {
    if (x != value) {
        x = value;
        // MOVE is 6, VIEW plus INVERSE: the projection doesn't depend on the position and stays
        // valid.
        dirty |= MOVE;
    }
    return value;
}

double Camera::set_y(double value) {
    if (y != value) {
        y = value;
        dirty |= MOVE;
    }
    return value;
}

double Camera::set_z(double value) {
    if (z != value) {
        z = value;
        dirty |= MOVE;
    }
    return value;
}

// Shared by the four lens setters. PROJ is 7, all three bits, because the transform and its
// inverse both contain the projection.
double Camera::setLens(double& field, double value) {
    if (field != value) {
        field = value;
        dirty |= PROJ;
    }
    return value;
}

double Camera::set_fov(double value) {
    return setLens(fov, value);
}
double Camera::set_aspect(double value) {
    return setLens(aspect, value);
}
double Camera::set_zNear(double value) {
    return setLens(zNear, value);
}
double Camera::set_zFar(double value) {
    return setLens(zFar, value);
}

// The camera can't notice changes made directly on its public rotation, so whoever turns it must
// call this, or the getters keep returning the old view.
void Camera::updateRotation() {
    dirty |= ROT;
}

// The lens keeps its values; only position and rotation go back to their defaults.
void Camera::reset() {
    set_x(0);
    set_y(0);
    set_z(0);
    basis().identity();
    dirty |= ROT;
}

// Copies the rotation's values into this camera's own basis, so the two cameras stay independent.
// Matrices aren't copied but rebuilt here when next needed.
void Camera::copy(const Camera* c) {
    rt::checkNotNull(c);
    set_x(c->x);
    set_y(c->y);
    set_z(c->z);
    basis().copy(c->rotation.get());
    dirty |= ROT;
    set_fov(c->fov);
    set_aspect(c->aspect);
    set_zNear(c->zNear);
    set_zFar(c->zFar);
}

// Together with unprojectY, turns a depth d after the perspective divide back into a distance in
// front of the camera: unprojectX / (d + unprojectY). With near 0.1 and far 100 the two are about
// -0.2002 and -1.002, so d = -1 gives 0.1. Neither method refreshes the projection, so it must
// have been built, for example by getProjection.
double Camera::unprojectX() const {
    return Mat4base::at(rt::checkNotNull(projection.get())->elements(), 14);
}

double Camera::unprojectY() const {
    return Mat4base::at(rt::checkNotNull(projection.get())->elements(), 6);
}

// Needs zNear and zFar to differ and fov to lie between 0 and 180, both excluded. A fov of 90
// gives f = 1, and an aspect of 2 then doubles the vertical scale.
void Camera::updateProjection() {
    if (!projection) projection = rt::make<Mat4>();
    dirty &= ~PROJECTION;
    // Unlike Mat4::getPerspective: degrees, and the vertical scale is f * aspect.
    const double f = 1 / std::tan(fov * std::numbers::pi / 360);
    const double k = 1 / (zFar - zNear);
    // Each group of four is the contribution of one input axis: x, y, z, then the constant part.
    // The -1 in the y group makes the divisor -y, positive for visible points, and depth runs from
    // -1 at zNear to 1 at zFar.
    const double m[16] = {f, 0,          0, 0, 0, 0, -(zNear + zFar) * k,     -1,
                          0, f * aspect, 0, 0, 0, 0, zFar * (-2) * zNear * k, 0};
    Mat4base::setMatrixFrom(projection->matrix, m, 16);
}

// Clears only VIEW. INVERSE stays set, so after a move dirty goes from 6 to 4 and getInverse still
// knows it has work to do.
void Camera::updateView() {
    if (!transform) transform = rt::make<Mat4>();
    if (dirty & PROJECTION) updateProjection();
    dirty &= ~VIEW;
    Point& pos = scratch();
    // Negated because the view moves the world so that the eye comes to the origin.
    pos.set(-x, -y, -z, 1);
    basis().getMatrix(transform.get(), &pos);
    transform->multiplyThis(rt::checkNotNull(projection.get())->matrix, false);
}

void Camera::updateInverse() {
    if (!inverse) inverse = rt::make<Mat4>();
    if (dirty & VIEW) updateView();
    dirty &= ~INVERSE;
    // Inverts a copy, since transform itself must stay usable for drawing.
    Mat4base::setMatrix(inverse->matrix, rt::checkNotNull(transform.get())->matrix);
    // A singular view keeps the copy: callers never look at the result.
    inverse->invert();
}

rt::Ref<Mat4> Camera::getProjection() {
    if (dirty & PROJECTION) updateProjection();
    return projection;
}

rt::Ref<Mat4> Camera::getTransform() {
    if (dirty & VIEW) updateView();
    return transform;
}

rt::Ref<Mat4> Camera::getInverse() {
    if (dirty & INVERSE) updateInverse();
    return inverse;
}

// Gives the view without the projection, computed afresh on every call; the cached matrices and
// dirty bits are neither read nor changed.
void Camera::copyView(Mat4* m) {
    Point& pos = scratch();
    pos.set(-x, -y, -z, 1);
    basis().getMatrix(m, &pos);
}

void Camera::copyInverseView(Mat4* m) {
    Point& pos = scratch();
    pos.set(-x, -y, -z, 1);
    basis().getInverseMatrix(m, &pos);
}

// Changes the caller's point in place: subtracting the eye position must come before the rotation,
// which turns about the origin.
Point* Camera::transformView(Point* pt) {
    rt::checkNotNull(pt);
    pt->x = pt->x - x;
    pt->y = pt->y - y;
    pt->z = pt->z - z;
    return basis().transform(pt);
}

void Camera::setPos(double x_, double y_, double z_) {
    set_x(x_);
    set_y(y_);
    set_z(z_);
}

void Camera::moveAbsolute(double dx, double dy, double dz) {
    setPos(x + dx, y + dy, z + dz);
}

// The offset is in camera axes, so a dy of -1 moves one unit forward. The inverse rotation turns
// it into world axes before it is added to the position.
void Camera::moveRelative(double dx, double dy, double dz) {
    Point& offset = scratch();
    offset.set(dx, dy, dz, 1);
    basis().inverseTransform(&offset);
    moveAbsolute(offset.x, offset.y, offset.z);
}

// Returns the world-space offset, without the camera position added, in the shared scratch point.
// Read or copy it before calling updateView, moveRelative or another user of that point.
rt::Ref<Point> Camera::getRelative(double dx, double dy, double dz) {
    Point& offset = scratch();
    offset.set(dx, dy, dz, 1);
    basis().inverseTransform(&offset);
    return p();
}

void Camera::lookTo(double x_, double y_, double z_, double tx, double ty, double tz) {
    setPos(x_, y_, z_);
    basis().lookTo(x_, y_, z_, tx, ty, tz);
    dirty |= ROT;
}

void Camera::getLookTo(Point* eye, Point* target) {
    rt::checkNotNull(eye);
    rt::checkNotNull(target);
    // Measured before eye is overwritten. The caller's old pair supplies only this distance:
    // points 5 apart put the new target 5 units ahead of the camera, and coinciding points put it
    // on the eye.
    const double dist = Point::distance(eye, target);
    eye->set(x, y, z, 1);
    const rt::Ref<Point> d = basis().getDir();
    target->set(x + dist * d->x, y + dist * d->y, z + dist * d->z, 1);
}

// The matrices are registered as plain fields, so reading one that way skips the dirty check and
// may give null or an outdated matrix; the get methods bring it up to date first.
void Camera::reflect(rt::ClassBuilder<Camera>& c) {
    // Methods first, in their listed order. The position and lens are properties whose
    // writes go through the set_ methods declared above (so they mark the dirty bits);
    // their reads go straight to the field, so they have no get_ accessor.
    c.name("com.brellwick.quonda.renderer.Camera")
        .method("reset", &Camera::reset)
        .method("copy", &Camera::copy)
        .method("set_x", &Camera::set_x)
        .method("set_y", &Camera::set_y)
        .method("set_z", &Camera::set_z)
        .method("updateRotation", &Camera::updateRotation)
        .method("set_fov", &Camera::set_fov)
        .method("set_aspect", &Camera::set_aspect)
        .method("set_zNear", &Camera::set_zNear)
        .method("set_zFar", &Camera::set_zFar)
        .method("unprojectX", &Camera::unprojectX)
        .method("unprojectY", &Camera::unprojectY)
        .method("updateProjection", &Camera::updateProjection)
        .method("updateView", &Camera::updateView)
        .method("updateInverse", &Camera::updateInverse)
        .method("copyView", &Camera::copyView)
        .method("copyInverseView", &Camera::copyInverseView)
        .method("transformView", &Camera::transformView)
        .method("getProjection", &Camera::getProjection)
        .method("getTransform", &Camera::getTransform)
        .method("getInverse", &Camera::getInverse)
        .method("setPos", &Camera::setPos)
        .method("moveAbsolute", &Camera::moveAbsolute)
        .method("moveRelative", &Camera::moveRelative)
        .method("getRelative", &Camera::getRelative)
        .method("lookTo", &Camera::lookTo)
        .method("getLookTo", &Camera::getLookTo)
        .property("x", &Camera::x, nullptr, &Camera::set_x)
        .property("y", &Camera::y, nullptr, &Camera::set_y)
        .property("z", &Camera::z, nullptr, &Camera::set_z)
        .field("rotation", &Camera::rotation)
        .property("fov", &Camera::fov, nullptr, &Camera::set_fov)
        .property("aspect", &Camera::aspect, nullptr, &Camera::set_aspect)
        .property("zNear", &Camera::zNear, nullptr, &Camera::set_zNear)
        .property("zFar", &Camera::zFar, nullptr, &Camera::set_zFar)
        .field("projection", &Camera::projection)
        .field("transform", &Camera::transform)
        .field("inverse", &Camera::inverse)
        .field("dirty", &Camera::dirty)
        .constant("PROJECTION", rt::Dynamic(PROJECTION))
        .constant("VIEW", rt::Dynamic(VIEW))
        .constant("INVERSE", rt::Dynamic(INVERSE))
        .constant("ALL", rt::Dynamic(ALL))
        .constant("PROJ", rt::Dynamic(PROJ))
        .constant("MOVE", rt::Dynamic(MOVE))
        .constant("ROT", rt::Dynamic(ROT))
        .staticField("p", &p());
}

}  // namespace quonda::renderer
