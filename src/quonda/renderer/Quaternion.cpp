/*
 * Turns quaternions into rotations and back, and composes and blends them. The matrix conversions
 * and both point transforms expand the four components into one temporary Rotation, so they share
 * a single sign convention; getDir writes out its entries of that matrix directly. The formulas
 * assume unit length, which is neither checked nor restored here, so a caller that sets components
 * by hand must keep it. A change to the sign convention has to be carried through Rotation, getDir
 * and the Euler conversions together.
 */
#include "quonda/renderer/Quaternion.h"

#include <cmath>
#include <numbers>
#include <string>

#include "quonda/renderer/Basis.h"
#include "quonda/renderer/Mat4.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::renderer {

// The rotation matrix M (row r, column c) of the quaternion.
struct Quaternion::Rotation {
    // Transposing M gives the inverse rotation, provided the quaternion has unit length. The
    // inverse methods rely on this and just swap the indices.
    double m00, m01, m02, m10, m11, m12, m20, m21, m22;

    // With w = z = 0.7071, a quarter turn, m01 is 1 and m10 is -1, so transform takes (1, 0, 0) to
    // (0, -1, 0) and invTransform takes it to (0, 1, 0).
    explicit Rotation(const Quaternion& q) {
        const double w = q.w, x = q.x, y = q.y, z = q.z;
        m00 = 1 - 2 * (y * y + z * z);
        m01 = 2 * (x * y + w * z);
        m02 = 2 * (x * z - w * y);
        m10 = 2 * (x * y - w * z);
        m11 = 1 - 2 * (x * x + z * z);
        m12 = 2 * (y * z + w * x);
        m20 = 2 * (x * z + w * y);
        m21 = 2 * (y * z - w * x);
        m22 = 1 - 2 * (x * x + y * y);
    }
};

namespace {

// Either wraps a fresh copy of the 16 values in a new matrix or writes them into the caller's, so
// per-frame callers can avoid allocating.
rt::Ref<Mat4> deliver(Mat4* m, const double* values) {
    if (!m) return rt::make<Mat4>(Mat4base::newElements(values, 16), false);
    Mat4base::setMatrixFrom(m->matrix, values, 16);
    return rt::Ref<Mat4>(m);
}

}  // namespace

// The scalar part w comes first here, whereas Point takes its w last.
Quaternion::Quaternion(double w_, double x_, double y_, double z_) : w(w_), x(x_), y(y_), z(z_) {}

void Quaternion::set(double w_, double x_, double y_, double z_) {
    w = w_;
    x = x_;
    y = y_;
    z = z_;
}

void Quaternion::copy(const Quaternion* other) {
    rt::checkNotNull(other);
    w = other->w;
    x = other->x;
    y = other->y;
    z = other->z;
}

// Stores columns 1 and 2 of M, the images of the y and z axes. Column 0 is not written; it is the
// cross product of these two. The w of both target points stays as it was.
rt::Ref<Basis> Quaternion::toBasis(Basis* b) const {
    rt::Ref<Basis> target = b ? rt::Ref<Basis>(b) : rt::make<Basis>();
    const Rotation r(*this);
    Point& bv = *rt::checkNotNull(target->v.get());
    bv.x = r.m01;
    bv.y = r.m11;
    bv.z = r.m21;
    Point& bw = *rt::checkNotNull(target->w.get());
    bw.x = r.m02;
    bw.y = r.m12;
    bw.z = r.m22;
    return target;
}

// Builds the map p to M(p + pos): the offset is added before the rotation, which is why pos is
// rotated into the translation. A null pos means no offset.
rt::Ref<Mat4> Quaternion::getMatrix(Mat4* m, const Point* pos) const {
    const Rotation r(*this);
    double tx = 0, ty = 0, tz = 0;
    if (pos) {
        tx = r.m00 * pos->x + r.m01 * pos->y + r.m02 * pos->z;
        ty = r.m10 * pos->x + r.m11 * pos->y + r.m12 * pos->z;
        tz = r.m20 * pos->x + r.m21 * pos->y + r.m22 * pos->z;
    }
    // Laid out column by column, with the translation in elements 12 to 14.
    const double values[16] = {r.m00, r.m10, r.m20, 0, r.m01, r.m11, r.m21, 0, r.m02, r.m12, r.m22, 0, tx, ty, tz, 1};
    return deliver(m, values);
}

// Undoes getMatrix for the same pos: the transposed rotation is applied first and pos subtracted
// after, so here the translation is plain -pos.
rt::Ref<Mat4> Quaternion::getInverseMatrix(Mat4* m, const Point* pos) const {
    const Rotation r(*this);
    double tx = 0, ty = 0, tz = 0;
    if (pos) {
        tx = -pos->x;
        ty = -pos->y;
        tz = -pos->z;
    }
    const double values[16] = {r.m00, r.m01, r.m02, 0, r.m10, r.m11, r.m12, 0, r.m20, r.m21, r.m22, 0, tx, ty, tz, 1};
    return deliver(m, values);
}

Point* Quaternion::transform(Point* p) const {
    rt::checkNotNull(p);
    const Rotation r(*this);
    // The old coordinates are saved because p is overwritten one component at a time.
    const double px = p->x, py = p->y, pz = p->z;
    p->x = r.m00 * px + r.m01 * py + r.m02 * pz;
    p->y = r.m10 * px + r.m11 * py + r.m12 * pz;
    p->z = r.m20 * px + r.m21 * py + r.m22 * pz;
    return p;
}

Point* Quaternion::invTransform(Point* p) const {
    rt::checkNotNull(p);
    const Rotation r(*this);
    const double px = p->x, py = p->y, pz = p->z;
    p->x = r.m00 * px + r.m10 * py + r.m20 * pz;
    p->y = r.m01 * px + r.m11 * py + r.m21 * pz;
    p->z = r.m02 * px + r.m12 * py + r.m22 * pz;
    return p;
}

// Yields row 1 of M negated, which is what invTransform makes of (0, -1, 0); the identity gives
// (0, -1, 0). Without out the result goes into the point Basis::tmp() supplies, so a caller that
// needs its own passes out.
rt::Ref<Point> Quaternion::getDir(Point* out) const {
    rt::Ref<Point> target = out ? rt::Ref<Point>(out) : Basis::tmp();
    rt::checkNotNull(target.get());
    target->set(-2 * (x * y - w * z), 2 * (x * x + z * z) - 1, -2 * (w * x + y * z), 1);
    return target;
}

// The Hamilton product this * b. Under this file's matrix convention, transforming by the product
// applies this first and b second, so swapping the operands changes the rotation. out may be
// either operand, as it is written last.
rt::Ref<Quaternion> Quaternion::mult(const Quaternion* b, Quaternion* out) const {
    rt::checkNotNull(b);
    const Quaternion& a = *this;
    const double nx = a.x * b->w + a.w * b->x + a.y * b->z - a.z * b->y;
    const double ny = a.y * b->w + a.w * b->y + a.z * b->x - a.x * b->z;
    const double nz = a.z * b->w + a.w * b->z + a.x * b->y - a.y * b->x;
    const double nw = a.w * b->w - a.x * b->x - a.y * b->y - a.z * b->z;
    if (!out) return rt::make<Quaternion>(nw, nx, ny, nz);
    out->set(nw, nx, ny, nz);
    return rt::Ref<Quaternion>(out);
}

// Angles are in radians, halved because a quaternion holds half angles. The result is the product
// qz * qy * qx, so transform turns about z, then y, then x.
void Quaternion::setEuler(double ax, double ay, double az) {
    const double cx = std::cos(ax / 2), sx = std::sin(ax / 2);
    const double cy = std::cos(ay / 2), sy = std::sin(ay / 2);
    const double cz = std::cos(az / 2), sz = std::sin(az / 2);
    w = cx * cy * cz + sx * sy * sz;
    x = sx * cy * cz - cx * sy * sz;
    y = cx * sy * cz + sx * cy * sz;
    z = cx * cy * sz - sx * sy * cz;
}

// Reverses setEuler for unit quaternions, with y between -π/2 and π/2 and x and z between -π and
// π. out's w is not written.
void Quaternion::getEuler(Point* out) const {
    rt::checkNotNull(out);
    out->x = std::atan2(2 * (y * z + w * x), w * w - x * x - y * y + z * z);
    const double s = -2 * (x * z - w * y);
    // Rounding can push s slightly past ±1, where asin would return NaN, so those values are
    // pinned to a quarter turn.
    if (s <= -1) {
        out->y = -std::numbers::pi / 2;
    } else if (s >= 1) {
        out->y = std::numbers::pi / 2;
    } else {
        out->y = std::asin(s);
    }
    out->z = std::atan2(2 * (w * z + x * y), w * w + x * x - y * y - z * z);
}

// Compares components, not rotations: q and -q turn points identically but do not match here.
bool Quaternion::equalsFuzzy(const Quaternion* other, double tolerance) const {
    rt::checkNotNull(other);
    return std::fabs(w - other->w) < tolerance && std::fabs(x - other->x) < tolerance &&
           std::fabs(y - other->y) < tolerance && std::fabs(z - other->z) < tolerance;
}

rt::String Quaternion::toString() const {
    std::string s = "[";
    s += rt::numberText(w);
    s += ';';
    s += rt::numberText(x);
    s += ',';
    s += rt::numberText(y);
    s += ',';
    s += rt::numberText(z);
    s += ']';
    return rt::String(s);
}

void Quaternion::interpInto(const Quaternion& a, const Quaternion& b, double t, Quaternion& out) {
    double c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // The shorter arc: blend towards -b when the two point into opposite half-spaces.
    double sign = 1;
    // Negating a quaternion leaves its rotation unchanged, so the nearer of b and -b can be used.
    // With b = -a, c goes from -1 to 1 and the blend stays at a.
    if (c < 0) {
        c = -c;
        sign = -1;
    }
    double k0 = 1 - t, k1 = t;
    // Nearly equal inputs keep the linear weights, because sin(omega) approaches 0 and would be a
    // poor divisor. A c rounded just above 1 would also be outside the domain of acos. For c =
    // 0.7071 and t = 0.5 the spherical weights are both about 0.541.
    if (1 - c > DELTA) {
        const double omega = std::acos(c);
        const double s = std::sin(omega);
        k0 = std::sin((1 - t) * omega) / s;
        k1 = std::sin(t * omega) / s;
    }
    k1 = k1 * sign;
    // Component by component, a's value read before out's is written: out may be a or b.
    out.x = k0 * a.x + k1 * b.x;
    out.y = k0 * a.y + k1 * b.y;
    out.z = k0 * a.z + k1 * b.z;
    out.w = k0 * a.w + k1 * b.w;
}

// Checks for null before handing references to interpInto, which has no checks of its own.
rt::Ref<Quaternion> Quaternion::interp(const Quaternion* a, const Quaternion* b, double t, Quaternion* out) {
    rt::checkNotNull(a);
    rt::checkNotNull(b);
    rt::Ref<Quaternion> target = out ? rt::Ref<Quaternion>(out) : rt::make<Quaternion>();
    interpInto(*a, *b, t, *target);
    return target;
}

// Omitted script arguments give the identity rotation (1, 0, 0, 0), but the empty factory starts
// with four zeros, which is not a rotation until filled in.
void Quaternion::reflect(rt::ClassBuilder<Quaternion>& c) {
    c.name("com.brellwick.quonda.renderer.Quaternion")
        .ctor<double, double, double, double>({1.0, 0.0, 0.0, 0.0})
        .emptyFactory([] { return rt::make<Quaternion>(0, 0, 0, 0); })
        .field("w", &Quaternion::w)
        .field("x", &Quaternion::x)
        .field("y", &Quaternion::y)
        .field("z", &Quaternion::z)
        .method("set", &Quaternion::set, {1.0, 0.0, 0.0, 0.0})
        .method("copy", &Quaternion::copy)
        .method("toBasis", &Quaternion::toBasis)
        .method("getMatrix", &Quaternion::getMatrix)
        .method("getInverseMatrix", &Quaternion::getInverseMatrix)
        .method("transform", &Quaternion::transform)
        .method("invTransform", &Quaternion::invTransform)
        .method("getDir", &Quaternion::getDir)
        .method("mult", &Quaternion::mult)
        .method("setEuler", &Quaternion::setEuler)
        .method("getEuler", &Quaternion::getEuler)
        .method("equalsFuzzy", &Quaternion::equalsFuzzy)
        .method("toString", &Quaternion::toString)
        .constant("DELTA", rt::Dynamic(DELTA))
        .staticMethod("interp", &Quaternion::interp);
}

}  // namespace quonda::renderer
