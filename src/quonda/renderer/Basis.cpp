/*
 * Holds an orientation as two axes, v and w, and works out the third, u, as their cross product
 * whenever it is needed. pan, tilt and roll turn the stored axes and then normalise them; the
 * matrix and transform methods read all three and rely on unit lengths and right angles. Without a
 * target point, getU and getDir write into one shared scratch point, so their result lasts only
 * until the next such call.
 */
#include "quonda/renderer/Basis.h"
#include "runtime/ClassBuilder.h"

#include <cmath>

#include "runtime/ScriptException.h"

namespace quonda::renderer {

// Returned by reference so that reflect can bind the variable itself; a script may then clear it,
// and getU handles a null for that case.
rt::Ref<Point>& Basis::tmp() {
    static rt::Ref<Point> point = rt::make<Point>();
    return point;
}

rt::Ref<Point>& Basis::p1() {
    static rt::Ref<Point> point = rt::make<Point>();
    return point;
}

rt::Ref<Point>& Basis::p2() {
    static rt::Ref<Point> point = rt::make<Point>();
    return point;
}

Basis::Basis() : v(rt::make<Point>(0, 1, 0, 1)), w(rt::make<Point>(0, 0, 1, 1)) {}

Point& Basis::axisV() const {
    return *rt::checkNotNull(v.get());
}
Point& Basis::axisW() const {
    return *rt::checkNotNull(w.get());
}

void Basis::identity() {
    Point& bv = axisV();
    bv.x = 0;
    bv.y = 1;
    bv.z = 0;
    Point& bw = axisW();
    bw.x = 0;
    bw.y = 0;
    bw.z = 1;
}

void Basis::copy(const Basis* b) {
    rt::checkNotNull(b);
    axisV().copy(b->v.get());
    axisW().copy(b->w.get());
}

// Turns v about w, away from u: from the identity, a quarter turn takes v from (0, 1, 0) to (-1,
// 0, 0). u follows, as it is derived.
void Basis::pan(double a) {
    const double c = std::cos(a), s = std::sin(a);
    const rt::Ref<Point> u = getU();
    Point& bv = axisV();
    bv.x = c * bv.x - s * u->x;
    bv.y = c * bv.y - s * u->y;
    bv.z = c * bv.z - s * u->z;
    normalize();
}

void Basis::tilt(double a) {
    const double c = std::cos(a), s = std::sin(a);
    Point& bv = axisV();
    Point& bw = axisW();
    // w needs the old v, so it is saved before v is overwritten. A quarter turn from the identity
    // gives v = (0, 0, 1) and w = (0, -1, 0).
    const double vx = bv.x, vy = bv.y, vz = bv.z;
    bv.x = c * vx + s * bw.x;
    bv.y = c * vy + s * bw.y;
    bv.z = c * vz + s * bw.z;
    bw.x = c * bw.x - s * vx;
    bw.y = c * bw.y - s * vy;
    bw.z = c * bw.z - s * vz;
    normalize();
}

void Basis::roll(double a) {
    const double c = std::cos(a), s = std::sin(a);
    const rt::Ref<Point> u = getU();
    // w turns about v towards u: a quarter turn from the identity gives (1, 0, 0).
    Point& bw = axisW();
    bw.x = c * bw.x + s * u->x;
    bw.y = c * bw.y + s * u->y;
    bw.z = c * bw.z + s * u->z;
    normalize();
}

// Keeps rounding from changing the lengths over many turns. It does not restore the right angle
// between the axes, and each must have a non-zero length.
void Basis::normalize() {
    Point& bv = axisV();
    const double lv = std::sqrt(bv.x * bv.x + bv.y * bv.y + bv.z * bv.z);
    bv.x = bv.x / lv;
    bv.y = bv.y / lv;
    bv.z = bv.z / lv;
    Point& bw = axisW();
    const double lw = std::sqrt(bw.x * bw.x + bw.y * bw.y + bw.z * bw.z);
    bw.x = bw.x / lw;
    bw.y = bw.y / lw;
    bw.z = bw.z / lw;
}

rt::Ref<Mat4> Basis::getMatrix(Mat4* out, const Point* pos) const {
    const rt::Ref<Point> u = getU();
    const Point& bv = axisV();
    const Point& bw = axisW();
    double tx = 0, ty = 0, tz = 0;
    // pos is given along the basis axes, so it is turned into outer coordinates before it becomes
    // the translation.
    if (pos) {
        tx = pos->x * u->x + pos->y * bv.x + pos->z * bw.x;
        ty = pos->x * u->y + pos->y * bv.y + pos->z * bw.y;
        tz = pos->x * u->z + pos->y * bv.z + pos->z * bw.z;
    }
    const double m[16] = {u->x, u->y, u->z, 0, bv.x, bv.y, bv.z, 0, bw.x, bw.y, bw.z, 0, tx, ty, tz, 1};
    if (!out) return rt::make<Mat4>(Mat4base::newElements(m, 16), false);
    Mat4base::setMatrixFrom(out->matrix, m, 16);
    return rt::Ref<Mat4>(out);
}

rt::Ref<Mat4> Basis::getInverseMatrix(Mat4* out, const Point* pos) const {
    const rt::Ref<Point> u = getU();
    const Point& bv = axisV();
    const Point& bw = axisW();
    double tx = 0, ty = 0, tz = 0;
    // getMatrix adds pos and then turns, so the inverse turns back first and subtracts pos
    // unturned. The 3x3 part is the transpose, which equals the inverse for perpendicular unit
    // axes.
    if (pos) {
        tx = -pos->x;
        ty = -pos->y;
        tz = -pos->z;
    }
    const double m[16] = {u->x, bv.x, bw.x, 0, u->y, bv.y, bw.y, 0, u->z, bv.z, bw.z, 0, tx, ty, tz, 1};
    if (!out) return rt::make<Mat4>(Mat4base::newElements(m, 16), false);
    Mat4base::setMatrixFrom(out->matrix, m, 16);
    return rt::Ref<Mat4>(out);
}

Point* Basis::transform(Point* p) const {
    rt::checkNotNull(p);
    const rt::Ref<Point> u = getU();
    const Point& bv = axisV();
    const Point& bw = axisW();
    // getU fills the shared scratch point before p is read here, so p must not be that point.
    const double x = p->x, y = p->y, z = p->z;
    p->x = x * u->x + y * bv.x + z * bw.x;
    p->y = x * u->y + y * bv.y + z * bw.y;
    p->z = x * u->z + y * bv.z + z * bw.z;
    return p;
}

Point* Basis::inverseTransform(Point* p) const {
    rt::checkNotNull(p);
    const rt::Ref<Point> u = getU();
    const Point& bv = axisV();
    const Point& bw = axisW();
    const double x = p->x, y = p->y, z = p->z;
    p->x = x * u->x + y * u->y + z * u->z;
    p->y = x * bv.x + y * bv.y + z * bv.z;
    p->z = x * bw.x + y * bw.y + z * bw.z;
    return p;
}

rt::Ref<Point> Basis::getU(Point* out) const {
    const Point& bv = axisV();
    const Point& bw = axisW();
    const double ux = bv.y * bw.z - bv.z * bw.y;
    const double uy = bv.z * bw.x - bv.x * bw.z;
    const double uz = bv.x * bw.y - bv.y * bw.x;
    rt::Ref<Point> target = out ? rt::Ref<Point>(out) : tmp();
    if (!target) return rt::make<Point>(ux, uy, uz, 1);
    target->set(ux, uy, uz, 1);
    return target;
}

rt::Ref<Point> Basis::getV() const {
    return v;
}

rt::Ref<Point> Basis::getW() const {
    return w;
}

rt::Ref<Point> Basis::getDir(Point* out) const {
    const Point& bv = axisV();
    const Point& bw = axisW();
    // The result is the inverse transform of (0, -1, 0), which needs just the y parts of the axes.
    const double uy = bv.z * bw.x - bv.x * bw.z;
    rt::Ref<Point> target = out ? rt::Ref<Point>(out) : tmp();
    rt::checkNotNull(target.get());
    target->set(-uy, -bv.y, -bw.y, 1);
    return target;
}

// The two points must differ and must not lie on a line parallel to z, or the cross products have
// no direction. From (0, 5, 0) to the origin, d is (0, 1, 0) and the axes come out as in identity.
void Basis::lookTo(double ex, double ey, double ez, double tx, double ty, double tz) {
    Point& d = *rt::checkNotNull(p1().get());
    Point& a = *rt::checkNotNull(p2().get());
    d.set(ex - tx, ey - ty, ez - tz, 1);
    d.normalize();
    a.set(0, 0, -1, 1);
    d.crossProduct(&a, &a);
    a.normalize();
    // Saved because the second cross product overwrites a.
    const double ay = a.y, az = a.z;
    d.crossProduct(&a, &a);
    a.normalize();
    axisV().set(-ay, d.y, a.y, 1);
    axisW().set(-az, d.z, a.z, 1);
}

void Basis::reflect(rt::ClassBuilder<Basis>& c) {
    c.name("com.brellwick.quonda.renderer.Basis")
        .field("v", &Basis::v)
        .field("w", &Basis::w)
        .method("identity", &Basis::identity)
        .method("copy", &Basis::copy)
        .method("pan", &Basis::pan)
        .method("tilt", &Basis::tilt)
        .method("roll", &Basis::roll)
        .method("normalize", &Basis::normalize)
        .method("getMatrix", &Basis::getMatrix)
        .method("getInverseMatrix", &Basis::getInverseMatrix)
        .method("transform", &Basis::transform)
        .method("inverseTransform", &Basis::inverseTransform)
        .method("getU", &Basis::getU)
        .method("getV", &Basis::getV)
        .method("getW", &Basis::getW)
        .method("getDir", &Basis::getDir)
        .method("lookTo", &Basis::lookTo)
        .staticField("tmp", &tmp())
        .staticField("p1", &p1())
        .staticField("p2", &p2());
}

}  // namespace quonda::renderer
