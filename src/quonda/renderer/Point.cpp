/*
 * Implements arithmetic on a mutable vector of four doubles whose fourth component plays a
 * different part from method to method. Lengths, dot products and the in-place operations leave w
 * out, comparison, hashing and text include it, and distances divide by it. New vectors from add,
 * sub, mul, crossProduct and interp carry w = 1, while the geometric reflect takes w from the
 * normal. Nothing derived is cached, so the fields may be written directly between calls.
 */
#include "quonda/renderer/Point.h"

#include <cmath>
#include <string>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::renderer {

Point::Point(double x_, double y_, double z_, double w_) : x(x_), y(y_), z(z_), w(w_) {}

void Point::set(double x_, double y_, double z_, double w_) {
    x = x_;
    y = y_;
    z = z_;
    w = w_;
}

void Point::copy(const Point* b) {
    rt::checkNotNull(b);
    x = b->x;
    y = b->y;
    z = b->z;
    w = b->w;
}

rt::Ref<Point> Point::clone() const {
    return rt::make<Point>(x, y, z, w);
}

// The comparison is exact and includes w, so a vector holding NaN is unequal even to itself. (2,
// 0, 0, 2) and (1, 0, 0, 1) are unequal too, although distance puts them 0 apart.
bool Point::equals(const rt::Dynamic& other) const {
    if (other.isNull()) rt::nullObjectReference();
    const Point* o = other.as<Point>();
    if (!o) rt::invalidCast();
    return x == o->x && y == o->y && z == o->z && w == o->w;
}

// Compares component by component, not by distance. The test is strict, so a tolerance of 0
// rejects even identical points.
bool Point::equalsFuzzy(const Point* b, double tolerance) const {
    rt::checkNotNull(b);
    return std::fabs(x - b->x) < tolerance && std::fabs(y - b->y) < tolerance && std::fabs(z - b->z) < tolerance &&
           std::fabs(w - b->w) < tolerance;
}

int32_t Point::hashCode() const {
    // Equal points give equal hashes because the same four components go in. (1, 2, 3, 1) gives 10
    // - 200 + 3000 - 10000 = -7190; the fraction is dropped, so close points may collide.
    const double h = 10 * x - 100 * y + 1000 * z - 10000 * w;
    return rt::truncateToInt32(h);
}

rt::String Point::toString() const {
    std::string s = "[";
    s += rt::numberText(x);
    s += ',';
    s += rt::numberText(y);
    s += ',';
    s += rt::numberText(z);
    s += ',';
    s += rt::numberText(w);
    s += ']';
    return rt::String(s);
}

// Right-handed product: (1, 0, 0) x (0, 1, 0) gives (0, 0, 1). The w of both operands is ignored.
rt::Ref<Point> Point::crossProduct(const Point* b, Point* out) const {
    rt::checkNotNull(b);
    // All three before writing: out may be this or b.
    const double cx = y * b->z - z * b->y;
    const double cy = z * b->x - x * b->z;
    const double cz = x * b->y - y * b->x;
    if (!out) return rt::make<Point>(cx, cy, cz, 1);
    out->set(cx, cy, cz, 1);
    return rt::Ref<Point>(out);
}

double Point::lengthSquared() const {
    return x * x + y * y + z * z;
}

double Point::length() const {
    return std::sqrt(x * x + y * y + z * z);
}

// Returns the length from before the division, so (3, 0, 4) becomes (0.6, 0, 0.8) and 5 is
// returned. A zero vector divides 0 by 0: its components become NaN and the result is 0.
double Point::normalize() {
    const double len = std::sqrt(x * x + y * y + z * z);
    x = x / len;
    y = y / len;
    z = z / len;
    return len;
}

void Point::negate() {
    x = -x;
    y = -y;
    z = -z;
}

void Point::scaleBy(double s) {
    x = x * s;
    y = y * s;
    z = z * s;
}

// Like the other *eq methods, leaves w alone and returns this for chaining. b may be this point,
// since no component depends on another.
Point* Point::muleq(const Point* b) {
    rt::checkNotNull(b);
    x = x * b->x;
    y = y * b->y;
    z = z * b->z;
    return this;
}

Point* Point::addeq(const Point* b) {
    rt::checkNotNull(b);
    x = x + b->x;
    y = y + b->y;
    z = z + b->z;
    return this;
}

Point* Point::subeq(const Point* b) {
    rt::checkNotNull(b);
    x = x - b->x;
    y = y - b->y;
    z = z - b->z;
    return this;
}

// The reversed difference, b - this: (1, 2, 3) with b = (10, 10, 10) becomes (9, 8, 7).
Point* Point::rsubeq(const Point* b) {
    rt::checkNotNull(b);
    x = b->x - x;
    y = b->y - y;
    z = b->z - z;
    return this;
}

rt::Ref<Point> Point::mul(const Point* b) const {
    rt::checkNotNull(b);
    return rt::make<Point>(x * b->x, y * b->y, z * b->z, 1);
}

rt::Ref<Point> Point::add(const Point* b) const {
    rt::checkNotNull(b);
    return rt::make<Point>(x + b->x, y + b->y, z + b->z, 1);
}

rt::Ref<Point> Point::sub(const Point* b) const {
    rt::checkNotNull(b);
    return rt::make<Point>(x - b->x, y - b->y, z - b->z, 1);
}

double Point::distance(const Point* a, const Point* b) {
    return std::sqrt(distanceSq(a, b));
}

double Point::distanceSq(const Point* a, const Point* b) {
    rt::checkNotNull(a);
    rt::checkNotNull(b);
    // Dividing by w first compares positions rather than raw components: (2, 0, 0, 2) and (4, 0,
    // 0, 1) lie at x = 1 and x = 4, giving 9. A w of 0 makes the quotients infinite or NaN.
    const double dx = a->x / a->w - b->x / b->w;
    const double dy = a->y / a->w - b->y / b->w;
    const double dz = a->z / a->w - b->z / b->w;
    return dx * dx + dy * dy + dz * dz;
}

double Point::dot(const Point* a, const Point* b) {
    rt::checkNotNull(a);
    rt::checkNotNull(b);
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

double Point::dotv(const Point* q, double vx, double vy, double vz) {
    rt::checkNotNull(q);
    return vx * q->x + vy * q->y + vz * q->z;
}

// Mirrors v in the plane with normal n, as v - 2(v·n)n. This is a true mirror image only for an n
// of unit length, which is not checked here.
rt::Ref<Point> Point::reflect(const Point* v, const Point* n, Point* out) {
    rt::checkNotNull(v);
    rt::checkNotNull(n);
    rt::Ref<Point> result = out ? rt::Ref<Point>(out) : rt::make<Point>();
    Point* o = result.get();
    // The steps run in this order on purpose: out may be n (harmless) but not v,
    // which the copy below overwrites before v is read.
    o->copy(n);
    // For v = (1, -1, 0) and n = (0, 1, 0), k is -2, the scaled normal is (0, -2, 0) and the
    // result is (1, 1, 0).
    const double k = 2 * (v->x * n->x + v->y * n->y + v->z * n->z);
    o->x = k * o->x;
    o->y = k * o->y;
    o->z = k * o->z;
    o->x = v->x - o->x;
    o->y = v->y - o->y;
    o->z = v->z - o->z;
    return result;
}

// t is not clamped, so values outside 0 to 1 extrapolate along the line. The sums are finished
// before out is written, so out may be a or b.
rt::Ref<Point> Point::interp(const Point* a, const Point* b, double t, Point* out) {
    rt::checkNotNull(a);
    rt::checkNotNull(b);
    const double ix = (1 - t) * a->x + t * b->x;
    const double iy = (1 - t) * a->y + t * b->y;
    const double iz = (1 - t) * a->z + t * b->z;
    if (!out) return rt::make<Point>(ix, iy, iz, 1);
    out->set(ix, iy, iz, 1);
    return rt::Ref<Point>(out);
}

// Scripts may omit w in the constructor and in set, getting 1. The empty factory differs: it
// starts with w at 0.
void Point::reflect(rt::ClassBuilder<Point>& c) {
    c.name("com.brellwick.quonda.renderer.Point")
        .ctor<double, double, double, double>({1.0})
        .emptyFactory([] { return rt::make<Point>(0, 0, 0, 0); })
        .field("x", &Point::x)
        .field("y", &Point::y)
        .field("z", &Point::z)
        .field("w", &Point::w)
        .method("set", &Point::set, {1.0})
        .method("copy", &Point::copy)
        .method("equals", &Point::equals)
        .method("equalsFuzzy", &Point::equalsFuzzy)
        .method("hashCode", &Point::hashCode)
        .method("toString", &Point::toString)
        .method("clone", &Point::clone)
        .method("crossProduct", &Point::crossProduct)
        .method("lengthSquared", &Point::lengthSquared)
        .method("length", &Point::length)
        .method("normalize", &Point::normalize)
        .method("negate", &Point::negate)
        .method("scaleBy", &Point::scaleBy)
        .method("muleq", &Point::muleq)
        .method("addeq", &Point::addeq)
        .method("subeq", &Point::subeq)
        .method("rsubeq", &Point::rsubeq)
        .method("mul", &Point::mul)
        .method("add", &Point::add)
        .method("sub", &Point::sub)
        .staticMethod("distance", &Point::distance)
        .staticMethod("distanceSq", &Point::distanceSq)
        .staticMethod("dot", &Point::dot)
        .staticMethod("dotv", &Point::dotv)
        .staticMethod("reflect",  // overloaded with the reflection hook of the same name
                      static_cast<rt::Ref<Point> (*)(const Point*, const Point*, Point*)>(&Point::reflect))
        .staticMethod("interp", &Point::interp);
}

}  // namespace quonda::renderer
