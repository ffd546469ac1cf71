/*
 * Builds and applies 3D transforms on a flat list of 16 doubles: composing them, moving points
 * through them, inverting them and making perspective projections. The point and inverse methods
 * copy the list into a local array, compute there and store the result last, so source and target
 * may be the same object. Composition is handed to the base class, where the order flag decides
 * which transform acts first. Setters refill the existing list instead of replacing it, so whoever
 * shares that list sees the change.
 */
#include "quonda/renderer/Mat4.h"
#include "runtime/ClassBuilder.h"

#include <algorithm>
#include <cmath>

#include "runtime/ScriptException.h"

namespace quonda::renderer {

namespace {

// The 16 elements, reading 0 past the end of a short list.
void load16(const ElementArray& a, double* m) {
    if (a.items.size() >= 16) {
        std::copy_n(a.items.data(), 16, m);
        return;
    }
    for (int32_t k = 0; k < 16; ++k) m[k] = Mat4base::at(a, k);
}

void store16(ElementArray& a, const double* m) {
    // A short list is grown first because copy_n needs 16 existing elements; elements past the
    // sixteenth are left alone.
    if (a.items.size() < 16) a.items.resize(16, 0.0);
    std::copy_n(m, 16, a.items.data());
}

// With newPoint false the caller's own point is overwritten and returned. Callers work out all
// coordinates as arguments before the call, so p can be both source and result.
rt::Ref<Point> writePoint(Point* p, bool newPoint, double x, double y, double z, double w) {
    if (newPoint) return rt::make<Point>(x, y, z, w);
    p->set(x, y, z, w);
    return rt::Ref<Point>(p);
}

// Determinant from the 2x2 minors of rows 0,1 and rows 2,3; a(r, c) = m[4c + r].
struct Minors {
    double b00, b01, b02, b03, b04, b05, b06, b07, b08, b09, b10, b11;

    explicit Minors(const double* m) {
        auto a = [m](int r, int c) { return m[4 * c + r]; };
        b00 = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
        b01 = a(0, 0) * a(1, 2) - a(0, 2) * a(1, 0);
        b02 = a(0, 0) * a(1, 3) - a(0, 3) * a(1, 0);
        b03 = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
        b04 = a(0, 1) * a(1, 3) - a(0, 3) * a(1, 1);
        b05 = a(0, 2) * a(1, 3) - a(0, 3) * a(1, 2);
        b06 = a(2, 0) * a(3, 1) - a(2, 1) * a(3, 0);
        b07 = a(2, 0) * a(3, 2) - a(2, 2) * a(3, 0);
        b08 = a(2, 0) * a(3, 3) - a(2, 3) * a(3, 0);
        b09 = a(2, 1) * a(3, 2) - a(2, 2) * a(3, 1);
        b10 = a(2, 1) * a(3, 3) - a(2, 3) * a(3, 1);
        b11 = a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2);
    }

    // Pairs each minor of the upper rows with the minor of the remaining two columns below.
    // Scaling by 2, 3 and 4 gives b00 = 6 and b11 = 4 with the other products 0, so the result is
    // 24.
    double determinant() const { return b00 * b11 - b01 * b10 + b02 * b09 + b03 * b08 - b04 * b07 + b05 * b06; }
};

}  // namespace

Mat4::Mat4(rt::Ref<ElementArray> values, bool copy) : Mat4base(std::move(values), copy) {}

// Goes through elements(), so a matrix without a list raises an error instead of being cloned as
// an identity. The copying constructor starts from the identity, so the missing tail of a short
// list comes out as identity values, not 0.
rt::Ref<Mat4> Mat4::clone() const {
    return rt::make<Mat4>(rt::Ref<ElementArray>(&elements()), true);
}

void Mat4::load(const rt::Ref<ElementArray>& values) {
    setMatrix(matrix, values);
}

// Makes m act after the present transform. Appending a scale of 3 to a translation of 2 in x turns
// element 12 into 6; prepending it leaves 2.
void Mat4::append(const Mat4* m) {
    rt::checkNotNull(m);
    multiplyThis(m->matrix);
}

void Mat4::appendArray(const rt::Ref<ElementArray>& a) {
    multiplyThis(a);
}

void Mat4::prepend(const Mat4* m) {
    rt::checkNotNull(m);
    multiplyThis(m->matrix, true);
}

void Mat4::prependArray(const rt::Ref<ElementArray>& a) {
    multiplyThis(a, true);
}

// Same order as append, this transform first and m second, but in a fresh list, so neither operand
// changes and m may be this matrix. The result adopts that list without a second copy, hence
// false.
rt::Ref<Mat4> Mat4::mult(const Mat4* m) const {
    rt::checkNotNull(m);
    return rt::make<Mat4>(multiplyCopy(matrix, m->matrix), false);
}

// The resulting w is stored as it comes out and x, y and z are not divided by it, so after a
// perspective the caller holds a homogeneous point.
rt::Ref<Point> Mat4::mul(Point* p, bool newPoint) const {
    rt::checkNotNull(p);
    double m[16];
    load16(elements(), m);
    const double x = p->x, y = p->y, z = p->z, w = p->w;
    return writePoint(p, newPoint, x * m[0] + y * m[4] + z * m[8] + w * m[12],
                      x * m[1] + y * m[5] + z * m[9] + w * m[13], x * m[2] + y * m[6] + z * m[10] + w * m[14],
                      x * m[3] + y * m[7] + z * m[11] + w * m[15]);
}

// Leaves out the translation and p's own w, and stores w as 1. Scale in the 3x3 part still
// applies.
rt::Ref<Point> Mat4::rotate(Point* p, bool newPoint) const {
    rt::checkNotNull(p);
    double m[16];
    load16(elements(), m);
    const double x = p->x, y = p->y, z = p->z;
    return writePoint(p, newPoint, x * m[0] + y * m[4] + z * m[8], x * m[1] + y * m[5] + z * m[9],
                      x * m[2] + y * m[6] + z * m[10], 1);
}

// Multiplies by the transposed 3x3 part, which equals the inverse only while that part is a pure
// rotation; with a scale of 2 the result is doubled, not halved.
rt::Ref<Point> Mat4::invRotate(Point* p, bool newPoint) const {
    rt::checkNotNull(p);
    double m[16];
    load16(elements(), m);
    const double x = p->x, y = p->y, z = p->z;
    return writePoint(p, newPoint, x * m[0] + y * m[1] + z * m[2], x * m[4] + y * m[5] + z * m[6],
                      x * m[8] + y * m[9] + z * m[10], 1);
}

void Mat4::swap(int32_t i, int32_t j) {
    ElementArray& m = elements();
    const double a = at(m, i), b = at(m, j);
    put(m, i, b);
    put(m, j, a);
}

// Mirrors only the 3x3 part; the translation and elements 3, 7 and 11 stay where they are. For a
// pure rotation this yields the inverse rotation.
void Mat4::transpose() {
    swap(1, 4);
    swap(2, 8);
    swap(6, 9);
}

double Mat4::getDeterminant() const {
    double m[16];
    load16(elements(), m);
    return Minors(m).determinant();
}

bool Mat4::invert() {
    ElementArray& target = elements();
    double m[16];
    load16(target, m);
    const Minors b(m);
    const double d = b.determinant();
    // Written as a negated test so that a NaN determinant is refused too. The list is still
    // untouched at this point. The limit is absolute: a uniform scale of 0.0001 has determinant
    // 1e-12 and counts as not invertible.
    if (!(std::fabs(d) > 1e-11)) return false;
    const double k = 1 / d;
    // Adjugate over a(r, c) = m[4c + r], written back to the same layout.
    auto a = [&m](int r, int c) { return m[4 * c + r]; };
    double inv[16];
    auto out = [&inv](int r, int c, double v) { inv[4 * c + r] = v; };
    out(0, 0, (a(1, 1) * b.b11 - a(1, 2) * b.b10 + a(1, 3) * b.b09) * k);
    out(0, 1, (a(0, 2) * b.b10 - a(0, 1) * b.b11 - a(0, 3) * b.b09) * k);
    out(0, 2, (a(3, 1) * b.b05 - a(3, 2) * b.b04 + a(3, 3) * b.b03) * k);
    out(0, 3, (a(2, 2) * b.b04 - a(2, 1) * b.b05 - a(2, 3) * b.b03) * k);
    out(1, 0, (a(1, 2) * b.b08 - a(1, 0) * b.b11 - a(1, 3) * b.b07) * k);
    out(1, 1, (a(0, 0) * b.b11 - a(0, 2) * b.b08 + a(0, 3) * b.b07) * k);
    out(1, 2, (a(3, 2) * b.b02 - a(3, 0) * b.b05 - a(3, 3) * b.b01) * k);
    out(1, 3, (a(2, 0) * b.b05 - a(2, 2) * b.b02 + a(2, 3) * b.b01) * k);
    out(2, 0, (a(1, 0) * b.b10 - a(1, 1) * b.b08 + a(1, 3) * b.b06) * k);
    out(2, 1, (a(0, 1) * b.b08 - a(0, 0) * b.b10 - a(0, 3) * b.b06) * k);
    out(2, 2, (a(3, 0) * b.b04 - a(3, 1) * b.b02 + a(3, 3) * b.b00) * k);
    out(2, 3, (a(2, 1) * b.b02 - a(2, 0) * b.b04 - a(2, 3) * b.b00) * k);
    out(3, 0, (a(1, 1) * b.b07 - a(1, 0) * b.b09 - a(1, 2) * b.b06) * k);
    out(3, 1, (a(0, 0) * b.b09 - a(0, 1) * b.b07 + a(0, 2) * b.b06) * k);
    out(3, 2, (a(3, 1) * b.b01 - a(3, 0) * b.b03 - a(3, 2) * b.b00) * k);
    out(3, 3, (a(2, 0) * b.b03 - a(2, 1) * b.b01 + a(2, 2) * b.b00) * k);
    store16(target, inv);
    return true;
}

// far must differ from near and aspect must not be 0, since both are divided by. fov is the full
// angle across x; the z scale is the same factor divided by aspect.
void Mat4::perspectiveElements(double fov, double aspect, double near, double far, double* out) {
    const double f = 1 / std::tan(fov * 0.5);
    const double d = 1 / (far - near);
    for (int k = 0; k < 16; ++k) out[k] = 0;
    out[0] = f;
    // Together with out[14] this maps y = -near to depth -1 and y = -far to 1 once divided by w =
    // -y. With near 1 and far 3, out[6] is -2 and out[14] is -3: y = -1 gives (2 - 3) / 1 = -1 and
    // y = -3 gives (6 - 3) / 3 = 1.
    out[6] = -(near + far) * d;
    out[7] = -1;
    out[9] = f / aspect;
    out[14] = ((far * -2) * near) * d;
}

rt::Ref<ElementArray> Mat4::getPerspective(double fov, double aspect, double near, double far) {
    double m[16];
    perspectiveElements(fov, aspect, near, far, m);
    return newElements(m, 16);
}

rt::Ref<Mat4> Mat4::perspective(double fov, double aspect, double near, double far) {
    return rt::make<Mat4>(getPerspective(fov, aspect, near, far), false);
}

void Mat4::setPerspective(double fov, double aspect, double near, double far) {
    double m[16];
    perspectiveElements(fov, aspect, near, far, m);
    setMatrixFrom(matrix, m, 16);
}

void Mat4::setTranslate(double x, double y, double z) {
    // The reset discards earlier rotation and scale; translate is the variant that keeps them.
    identity();
    ElementArray& m = elements();
    put(m, 12, x);
    put(m, 13, y);
    put(m, 14, z);
}

// Adds straight to the translation elements, so the matrix's own rotation and scale do not affect
// the distance moved.
void Mat4::translate(double x, double y, double z) {
    ElementArray& m = elements();
    put(m, 12, at(m, 12) + x);
    put(m, 13, at(m, 13) + y);
    put(m, 14, at(m, 14) + z);
}

void Mat4::setScale(double x, double y, double z) {
    identity();
    ElementArray& m = elements();
    put(m, 0, x);
    put(m, 5, y);
    put(m, 10, z);
}

void Mat4::reflect(rt::ClassBuilder<Mat4>& c) {
    c.name("com.brellwick.quonda.renderer.Mat4")
        .parent<Mat4base>()
        .ctor<rt::Ref<ElementArray>, bool>({true})
        .emptyFactory([] {
            // Made without the constructor: no element list until one is written by name.
            auto m = rt::make<Mat4>();
            // The default constructor has already supplied an identity list, which has to be
            // dropped here.
            m->matrix = nullptr;
            return m;
        })
        .method("clone", &Mat4::clone)
        .method("load", &Mat4::load)
        .method("append", &Mat4::append)
        .method("appendArray", &Mat4::appendArray)
        .method("prepend", &Mat4::prepend)
        .method("prependArray", &Mat4::prependArray)
        .method("mult", &Mat4::mult)
        .method("mul", &Mat4::mul, {true})
        .method("rotate", &Mat4::rotate, {true})
        .method("invRotate", &Mat4::invRotate, {true})
        .method("swap", &Mat4::swap)
        .method("transpose", &Mat4::transpose)
        .method("getDeterminant", &Mat4::getDeterminant)
        .method("invert", &Mat4::invert)
        .method("setPerspective", &Mat4::setPerspective)
        .method("setTranslate", &Mat4::setTranslate)
        .method("translate", &Mat4::translate)
        .method("setScale", &Mat4::setScale)
        .staticMethod("getPerspective", &Mat4::getPerspective)
        .staticMethod("perspective", &Mat4::perspective);
}

}  // namespace quonda::renderer
