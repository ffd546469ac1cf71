/*
 * Keeps a 2D affine transform as six doubles and changes it in place. scale and concat act after
 * the current transform and include the translation, translate acts before it, and rotate turns
 * the linear part while leaving tx and ty alone. Where new values depend on several old ones, they
 * are worked out in locals or arguments before being stored. clone and mult return new matrices,
 * whereas invert alters the receiver and returns it.
 */
#include "quonda/renderer/Matrix2D.h"

#include <cmath>
#include <string>

#include "quonda/renderer/Point2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::renderer {

// Null until initStatics has run.
rt::Ref<Matrix2D> Matrix2D::IDENTITY;

Matrix2D::Matrix2D(double ma, double mb, double mc, double md, double mtx, double mty)
    : a(ma), b(mb), c(mc), d(md), tx(mtx), ty(mty) {}

void Matrix2D::initStatics() {
    // The check keeps the existing object on a repeated call, so references already handed out
    // still point at the shared identity.
    if (!IDENTITY) IDENTITY = rt::make<Matrix2D>();
}

rt::Ref<Matrix2D> Matrix2D::clone() const {
    return rt::make<Matrix2D>(a, b, c, d, tx, ty);
}

void Matrix2D::set(double ma, double mb, double mc, double md, double mtx, double mty) {
    a = ma;
    b = mb;
    c = mc;
    d = md;
    tx = mtx;
    ty = mty;
}

void Matrix2D::copy(const Matrix2D* m) {
    rt::checkNotNull(m);
    set(m->a, m->b, m->c, m->d, m->tx, m->ty);
}

void Matrix2D::identity() {
    set();
}

bool Matrix2D::isIdentity() const {
    // Exact comparison: a matrix turned and turned back may miss by a rounding error and give
    // false.
    return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0;
}

bool Matrix2D::equals(const Matrix2D* m) const {
    rt::checkNotNull(m);
    return a == m->a && b == m->b && c == m->c && d == m->d && tx == m->tx && ty == m->ty;
}

// The translation happens before the matrix, in its untransformed space.
void Matrix2D::translate(double x, double y) {
    // With a scale of 2 and no rotation, translate(3, 0) adds 6 to tx.
    tx = (x * a + y * c) + tx;
    ty = (x * b + y * d) + ty;
}

rt::Ref<Point2D> Matrix2D::transform(Point2D* p, bool newPoint) const {
    rt::checkNotNull(p);
    // Both coordinates are computed before either is stored, because ny still needs the old p->x
    // when p is overwritten.
    double nx = (p->x * a + p->y * c) + tx;
    double ny = (p->x * b + p->y * d) + ty;
    if (newPoint) return rt::make<Point2D>(nx, ny);
    p->x = nx;
    p->y = ny;
    return rt::Ref<Point2D>(p);
}

// The angle is negated, so a positive angle turns counter-clockwise on a y-down screen.
void Matrix2D::rotate(double angle) {
    double theta = -angle;
    double co = std::cos(theta);
    double si = std::sin(theta);
    // From the identity, a quarter turn gives a = 0, b = -1, c = 1 and d = 0 up to rounding, so
    // (1, 0) maps to (0, -1), upwards on the screen.
    double na = a * co - b * si;
    double nb = b * co + a * si;
    double nc = c * co - d * si;
    double nd = d * co + c * si;
    a = na;
    b = nb;
    c = nc;
    d = nd;
}

void Matrix2D::scale(double sx, double sy) {
    a *= sx;
    c *= sx;
    tx *= sx;
    b *= sy;
    d *= sy;
    ty *= sy;
}

rt::Ref<Matrix2D> Matrix2D::invert() {
    // Only an exact 0 counts as singular; a tiny determinant still goes through and gives very
    // large elements.
    double det = a * d - b * c;
    if (det == 0) {
        // A singular matrix has no inverse; it collapses to a negated translation.
        a = b = c = d = 0;
        tx = -tx;
        ty = -ty;
    } else {
        double r = 1 / det;
        double na = d * r;
        double nd = a * r;
        double nb = -r * b;
        double nc = -r * c;
        // Carries the old offset through the inverted linear part and negates it. With a = 2, d =
        // 4, tx = 6, ty = 8 and b = c = 0, na is 0.5 and nd 0.25, so the new offset is (-3, -2).
        double ntx = -na * tx - nc * ty;
        double nty = -nb * tx - nd * ty;
        set(na, nb, nc, nd, ntx, nty);
    }
    return rt::Ref<Matrix2D>(this);
}

// This transform acts first and m second. The six arguments are evaluated before set stores
// anything, so m may be this matrix.
void Matrix2D::concat(const Matrix2D* m) {
    rt::checkNotNull(m);
    set(a * m->a + b * m->c, a * m->b + b * m->d, c * m->a + d * m->c, c * m->b + d * m->d,
        (tx * m->a + ty * m->c) + m->tx, (tx * m->b + ty * m->d) + m->ty);
}

rt::Ref<Matrix2D> Matrix2D::mult(const Matrix2D* m) const {
    rt::Ref<Matrix2D> r = clone();
    r->concat(m);
    return r;
}

rt::String Matrix2D::toString() const {
    std::string s = "Matrix2D [";
    const double v[6] = {a, b, c, d, tx, ty};
    for (int i = 0; i < 6; ++i) {
        if (i) s += ",";
        s += rt::numberText(v[i]);
    }
    return rt::String(s + "]");
}

void Matrix2D::reflect(rt::ClassBuilder<Matrix2D>& cb) {
    // The defaults given here for the constructor and set repeat those in the class declaration
    // and have to change with them.
    cb.onRegister(&Matrix2D::initStatics)
        .name("com.brellwick.quonda.display.Matrix2D")
        .ctor<double, double, double, double, double, double>({1.0, 0.0, 0.0, 1.0, 0.0, 0.0})
        .field("a", &Matrix2D::a)
        .field("b", &Matrix2D::b)
        .field("c", &Matrix2D::c)
        .field("d", &Matrix2D::d)
        .field("tx", &Matrix2D::tx)
        .field("ty", &Matrix2D::ty)
        .method("clone", &Matrix2D::clone)
        .method("set", &Matrix2D::set, {1.0, 0.0, 0.0, 1.0, 0.0, 0.0})
        .method("copy", &Matrix2D::copy)
        .method("identity", &Matrix2D::identity)
        .method("isIdentity", &Matrix2D::isIdentity)
        .method("equals", &Matrix2D::equals)
        .method("translate", &Matrix2D::translate)
        .method("transform", &Matrix2D::transform, {true})
        .method("rotate", &Matrix2D::rotate)
        .method("scale", &Matrix2D::scale)
        .method("invert", &Matrix2D::invert)
        .method("concat", &Matrix2D::concat)
        .method("mult", &Matrix2D::mult)
        .method("toString", &Matrix2D::toString)
        .staticField("IDENTITY", &Matrix2D::IDENTITY);
}

}  // namespace quonda::renderer
