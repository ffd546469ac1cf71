/*
 * Implements arithmetic on a mutable pair of doubles, with no homogeneous component to divide by
 * or preserve. The in-place operations change this object and return a reference to it, so calls
 * can be chained and other holders of the object see the change. The add, sub and mul forms leave
 * both operands alone and allocate their result. Lengths and distances are recomputed from the
 * current fields on each call, so direct writes to x and y need no follow-up.
 */
#include "quonda/renderer/Point2D.h"

#include <cmath>
#include <string>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::renderer {

Point2D::Point2D(double px, double py) : x(px), y(py) {}

void Point2D::set(double px, double py) {
    x = px;
    y = py;
}

void Point2D::copy(const Point2D* p) {
    rt::checkNotNull(p);
    x = p->x;
    y = p->y;
}

// Exact comparison, so NaN in either component makes a point unequal to itself. Null and a value
// of another class take separate error paths instead of returning false.
bool Point2D::equals(const rt::Dynamic& other) const {
    if (other.isNull()) rt::nullObjectReference();
    const Point2D* p = other.as<Point2D>();
    if (!p) rt::invalidCast();
    return x == p->x && y == p->y;
}

// The tolerance applies to each axis separately, so it describes a square around the point, not a
// circle. The bounds are excluded: an epsilon of 0 matches nothing.
bool Point2D::equalsFuzzy(const Point2D* p, double epsilon) const {
    rt::checkNotNull(p);
    return std::fabs(x - p->x) < epsilon && std::fabs(y - p->y) < epsilon;
}

// Keeps the low 32 bits of the 64-bit truncation, unlike the saturating conversion of
// script numbers, so that hashes of large points still spread.
int32_t Point2D::hashCode() const {
    // (3, 2) gives 300 - 20000 = -19700. With x = 50000000 and y = 0 the sum is 5000000000, whose
    // low 32 bits are 705032704.
    return rt::truncateToInt32(x * 100 - y * 10000);
}

rt::String Point2D::toString() const {
    return rt::String("[" + rt::numberText(x) + "," + rt::numberText(y) + "]");
}

rt::Ref<Point2D> Point2D::clone() const {
    return rt::make<Point2D>(x, y);
}
double Point2D::lengthSquared() const {
    return x * x + y * y;
}
double Point2D::length() const {
    return std::sqrt(x * x + y * y);
}

// Returns the old length: (3, 4) becomes (0.6, 0.8) and 5 comes back. For (0, 0) the result is 0
// and both components become NaN.
double Point2D::normalize() {
    double len = std::sqrt(x * x + y * y);
    x /= len;
    y /= len;
    return len;
}

void Point2D::negate() {
    x = -x;
    y = -y;
}

void Point2D::scaleBy(double f) {
    x *= f;
    y *= f;
}

// Multiplies component by component; dot is the scalar product. Passing this point itself squares
// both components.
rt::Ref<Point2D> Point2D::muleq(const Point2D* p) {
    rt::checkNotNull(p);
    x *= p->x;
    y *= p->y;
    return rt::Ref<Point2D>(this);
}

rt::Ref<Point2D> Point2D::addeq(const Point2D* p) {
    rt::checkNotNull(p);
    x += p->x;
    y += p->y;
    return rt::Ref<Point2D>(this);
}

rt::Ref<Point2D> Point2D::subeq(const Point2D* p) {
    rt::checkNotNull(p);
    x -= p->x;
    y -= p->y;
    return rt::Ref<Point2D>(this);
}

// Subtracts this point from p, the reverse of subeq: (1, 2) with p = (5, 5) becomes (4, 3).
rt::Ref<Point2D> Point2D::rsubeq(const Point2D* p) {
    rt::checkNotNull(p);
    x = p->x - x;
    y = p->y - y;
    return rt::Ref<Point2D>(this);
}

rt::Ref<Point2D> Point2D::mul(const Point2D* p) const {
    rt::checkNotNull(p);
    return rt::make<Point2D>(x * p->x, y * p->y);
}

rt::Ref<Point2D> Point2D::add(const Point2D* p) const {
    rt::checkNotNull(p);
    return rt::make<Point2D>(x + p->x, y + p->y);
}

rt::Ref<Point2D> Point2D::sub(const Point2D* p) const {
    rt::checkNotNull(p);
    return rt::make<Point2D>(x - p->x, y - p->y);
}

// The null checks happen in distanceSq. Comparing squared distances gives the same order without
// the square root.
double Point2D::distance(const Point2D* a, const Point2D* b) {
    return std::sqrt(distanceSq(a, b));
}

// For (1, 2) and (4, 6) the differences are -3 and -4, so the result is 25 and distance returns 5.
double Point2D::distanceSq(const Point2D* a, const Point2D* b) {
    rt::checkNotNull(a);
    rt::checkNotNull(b);
    double dx = a->x - b->x;
    double dy = a->y - b->y;
    return dx * dx + dy * dy;
}

double Point2D::dot(const Point2D* a, const Point2D* b) {
    rt::checkNotNull(a);
    rt::checkNotNull(b);
    return a->x * b->x + a->y * b->y;
}

double Point2D::dotv(const Point2D* p, double px, double py) {
    rt::checkNotNull(p);
    return px * p->x + py * p->y;
}

// t is not limited to 0 to 1; t = 2 lands as far beyond b as b is from a. Both coordinates are
// computed before out is touched, so out may be a or b.
rt::Ref<Point2D> Point2D::interp(const Point2D* a, const Point2D* b, double t, Point2D* out) {
    rt::checkNotNull(a);
    rt::checkNotNull(b);
    double nx = (1 - t) * a->x + t * b->x;
    double ny = (1 - t) * a->y + t * b->y;
    if (!out) return rt::make<Point2D>(nx, ny);
    out->x = nx;
    out->y = ny;
    return rt::Ref<Point2D>(out);
}

// The script name sits in the display package, unlike the C++ namespace, so script lookups must
// use the registered name. No default arguments are registered, although the C++ constructor has
// them.
void Point2D::reflect(rt::ClassBuilder<Point2D>& c) {
    c.name("com.brellwick.quonda.display.Point2D")
        .ctor<double, double>()
        .field("x", &Point2D::x)
        .field("y", &Point2D::y)
        .method("set", &Point2D::set)
        .method("copy", &Point2D::copy)
        .method("equals", &Point2D::equals)
        .method("equalsFuzzy", &Point2D::equalsFuzzy)
        .method("hashCode", &Point2D::hashCode)
        .method("toString", &Point2D::toString)
        .method("clone", &Point2D::clone)
        .method("lengthSquared", &Point2D::lengthSquared)
        .method("length", &Point2D::length)
        .method("normalize", &Point2D::normalize)
        .method("negate", &Point2D::negate)
        .method("scaleBy", &Point2D::scaleBy)
        .method("muleq", &Point2D::muleq)
        .method("addeq", &Point2D::addeq)
        .method("subeq", &Point2D::subeq)
        .method("rsubeq", &Point2D::rsubeq)
        .method("mul", &Point2D::mul)
        .method("add", &Point2D::add)
        .method("sub", &Point2D::sub)
        .staticMethod("distance", &Point2D::distance)
        .staticMethod("distanceSq", &Point2D::distanceSq)
        .staticMethod("dot", &Point2D::dot)
        .staticMethod("dotv", &Point2D::dotv)
        .staticMethod("interp", &Point2D::interp);
}

}  // namespace quonda::renderer
