/*
 * Turns editable placement numbers into a 2D matrix and reports edits to the owner. Writes made
 * through the setters, identity, copy and setScale all end in change, which passes the field, the
 * new value and the invalidate callback to one helper. Code that assigns a field directly bypasses
 * that report and leaves the owner's cached matrices stale.
 */
#include "quonda/display/Transform.h"

#include <cmath>

#include "quonda/display/FieldChange.h"
#include "quonda/renderer/Matrix2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::display {

using renderer::Matrix2D;

Transform::Transform() {
    // The field initializers already hold these values and invalidate is still null, so nothing is
    // reported during construction.
    identity();
}

double Transform::change(double& field, double v) {
    return changeField(field, v, invalidate);
}

double Transform::set_x(double v) {
    return change(x, v);
}
double Transform::set_y(double v) {
    return change(y, v);
}
double Transform::set_scaleX(double v) {
    return change(scaleX, v);
}
double Transform::set_scaleY(double v) {
    return change(scaleY, v);
}
double Transform::set_rotation(double v) {
    return change(rotation, v);
}
double Transform::set_center_x(double v) {
    return change(center_x, v);
}
double Transform::set_center_y(double v) {
    return change(center_y, v);
}
double Transform::set_skew(double v) {
    return change(skew, v);
}

void Transform::identity() {
    set_x(0);
    set_y(0);
    set_scaleX(1);
    set_scaleY(1);
    set_rotation(0);
    set_center_x(0);
    set_center_y(0);
    set_skew(0);
}

// The pivot is not examined: a moved pivot alone still counts as identity.
bool Transform::isIdentity() const {
    // Exact comparison: a rotation of a full turn places things the same way but does not count as
    // identity.
    return x == 0 && y == 0 && scaleX == 1 && scaleY == 1 && rotation == 0 && skew == 0;
}

void Transform::copy(const Transform* t) {
    // A null source fails before the first write, so this transform is never left half copied. The
    // callback is not copied: edits to a clone do not reach the original's owner.
    rt::checkNotNull(t);
    set_x(t->x);
    set_y(t->y);
    set_scaleX(t->scaleX);
    set_scaleY(t->scaleY);
    set_rotation(t->rotation);
    set_center_x(t->center_x);
    set_center_y(t->center_y);
    set_skew(t->skew);
}

rt::Ref<Transform> Transform::clone() const {
    rt::Ref<Transform> t = rt::make<Transform>();
    t->copy(this);
    return t;
}

void Transform::setScale(double s) {
    // Going from 1 to 2 reports twice, and at the first report scaleY still has its old value.
    set_scaleX(s);
    set_scaleY(s);
}

// Rotation is in radians. The offsets are chosen so that the pivot lands on (x, y): with x 100, y
// 50, both scales 2, no rotation or skew and pivot (10, 5), a and d are 2, tx is 80 and ty is 40,
// and the pivot maps to (100, 50).
void Transform::writeMatrix(Matrix2D& m) const {
    double cs = std::cos(rotation);
    double sn = std::sin(rotation);
    double a = cs * scaleX;
    double b = sn * scaleX;
    // The second column is the vector (skew, 1) rotated and then scaled, so skew is a plain
    // factor, not an angle: 0.5 with scaleY 2 and no rotation gives c = 1 and d = 2.
    double c = (cs * skew - sn) * scaleY;
    double d = (sn * skew + cs) * scaleY;
    m.a = a;
    m.b = b;
    m.c = c;
    m.d = d;
    m.tx = x - (a * center_x + c * center_y);
    m.ty = y - (b * center_x + d * center_y);
}

rt::Ref<Matrix2D> Transform::buildMatrix(Matrix2D* m) const {
    rt::Ref<Matrix2D> out = m ? rt::Ref<Matrix2D>(m) : rt::make<Matrix2D>();
    writeMatrix(*out);
    return out;
}

void Transform::reflect(rt::ClassBuilder<Transform>& cb) {
    using T = Transform;
    // Numbers written by name go through the setters, so scripts trigger invalidate just as native
    // code does.
    cb.name("com.brellwick.quonda.display.Transform")
        .ctor<>()
        .property("x", &T::x, nullptr, &T::set_x)
        .property("y", &T::y, nullptr, &T::set_y)
        .property("scaleX", &T::scaleX, nullptr, &T::set_scaleX)
        .property("scaleY", &T::scaleY, nullptr, &T::set_scaleY)
        .property("rotation", &T::rotation, nullptr, &T::set_rotation)
        .property("center_x", &T::center_x, nullptr, &T::set_center_x)
        .property("center_y", &T::center_y, nullptr, &T::set_center_y)
        .property("skew", &T::skew, nullptr, &T::set_skew)
        .functionField("invalidate", &T::invalidate)
        .method("identity", &T::identity)
        .method("isIdentity", &T::isIdentity)
        .method("copy", &T::copy)
        .method("clone", &T::clone)
        .method("buildMatrix", &T::buildMatrix)
        .method("setScale", &T::setScale);
}

}  // namespace quonda::display
