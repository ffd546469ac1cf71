/*
 * Does the rectangle arithmetic of the 2D layer: hit tests, overlap, growing to cover points or
 * other rectangles, and mapping through a matrix. The fields stay dynamic, so every calculation
 * reads them through one of two paths: plainNumber, which lets a test answer false for a
 * non-number, or num, which converts. Growing operations all end in addRectangle, which works on
 * edges and turns them back into a size.
 */
#include "quonda/display/Rectangle2D.h"

#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::display {

using renderer::Matrix2D;
using renderer::Point2D;

namespace {

// A script may have stored anything into a field by name; the tests that must then
// answer false ask for the plain number first.
bool plainNumber(const rt::Dynamic& v, double& out) {
    // When neither kind matches, out is left unwritten, so callers must look at the result before
    // using it.
    if (v.isFloat()) {
        out = v.asFloat();
        return true;
    }
    if (v.isInt()) {
        out = v.asInt();
        return true;
    }
    return false;
}

double num(const rt::Dynamic& v) {
    double n;
    return plainNumber(v, n) ? n : rt::toNumber(v);
}

// Compared as values: null and texts are unordered against numbers, so they are not <= 0.
bool atMostZero(const rt::Dynamic& v) {
    double n;
    return plainNumber(v, n) && n <= 0;
}

struct Box {
    double x, y, w, h;
};

// Stops at the first value that is not a plain number, which leaves the rest of b unset; b may be
// read only after a true result.
bool plainBox(const Rectangle& r, Box& b) {
    return plainNumber(r.x, b.x) && plainNumber(r.y, b.y) && plainNumber(r.width, b.w) && plainNumber(r.height, b.h);
}

}  // namespace

Rectangle2D::Rectangle2D(double rx, double ry, double rw, double rh)
    : Rectangle(rt::Dynamic(rx), rt::Dynamic(ry), rt::Dynamic(rw), rt::Dynamic(rh)) {}

// Makes an inside-out box with its left edge at 100000 and its right edge at -100000, so the first
// add replaces all four edges. Adding (10, 20, 30, 40) gives exactly that rectangle. This works
// for coordinates between -100000 and 100000.
void Rectangle2D::reset() {
    x = rt::Dynamic(100000);
    y = rt::Dynamic(100000);
    width = rt::Dynamic(-200000);
    height = rt::Dynamic(-200000);
}

bool Rectangle2D::empty() const {
    // One side at or below 0 is enough. A rectangle that was reset and never added to still has
    // sizes of -200000 and so counts as empty.
    return atMostZero(width) || atMostZero(height);
}

bool Rectangle2D::containsXY(double px, double py) const {
    Box b;
    if (!plainBox(*this, b)) return false;
    // The left and top edges belong to the rectangle, the right and bottom ones do not: x = 0 with
    // width 10 accepts 0 but not 10, so adjoining rectangles never both claim a point.
    return b.x <= px && px < b.x + b.w && b.y <= py && py < b.y + b.h;
}

bool Rectangle2D::containsPoint(const Point2D* p) const {
    rt::checkNotNull(p);
    return containsXY(p->x, p->y);
}

bool Rectangle2D::contains(const Rectangle2D* r) const {
    rt::checkNotNull(r);
    double ax = num(x), ay = num(y), rx = num(r->x), ry = num(r->y);
    // Edges may coincide here, so a rectangle contains itself. Values that are not plain numbers
    // are converted by num, not answered with false.
    return ax <= rx && rx + num(r->width) <= ax + num(width) && ay <= ry && ry + num(r->height) <= ay + num(height);
}

bool Rectangle2D::intersects(const Rectangle2D* r) const {
    rt::checkNotNull(r);
    Box a, o;
    if (!plainBox(*this, a) || !plainBox(*r, o)) return false;
    // Strict comparisons mean that touching is not overlapping: spans 0 to 10 and 10 to 20 do not
    // intersect.
    return a.x < o.x + o.w && o.x < a.x + a.w && a.y < o.y + o.h && o.y < a.y + a.h;
}

rt::Ref<Rectangle2D> Rectangle2D::intersection(const Rectangle2D* r) const {
    rt::checkNotNull(r);
    double ax = num(x), ay = num(y), rx = num(r->x), ry = num(r->y);
    double ar = ax + num(width), ab = ay + num(height);
    double rr = rx + num(r->width), rb = ry + num(r->height);
    double left = ax > rx ? ax : rx;
    double top = ay > ry ? ay : ry;
    double right = ar < rr ? ar : rr;
    double bottom = ab < rb ? ab : rb;
    // Rectangles that do not overlap yield a negative size, not null: spans 0 to 10 and 15 to 20
    // give left 15 and width -5, which empty() reports.
    return rt::make<Rectangle2D>(left, top, right - left, bottom - top);
}

void Rectangle2D::addPoint(double px, double py) {
    addRectangle(px, py, DELTA, DELTA);
}

void Rectangle2D::addPoint2D(const Point2D* p) {
    rt::checkNotNull(p);
    addPoint(p->x, p->y);
}

// No operand counts as empty: even a negative-sized one pulls the edges to its corners.
void Rectangle2D::addRectangle(double ax, double ay, double aw, double ah) {
    double cx = num(x), cy = num(y);
    // The right and bottom edges must be worked out before x and y change, because the stored size
    // is relative to the old corner.
    double right = cx + num(width);
    double bottom = cy + num(height);
    if (ax + aw > right) right = ax + aw;
    if (ay + ah > bottom) bottom = ay + ah;
    double nx = cx < ax ? cx : ax;
    double ny = cy < ay ? cy : ay;
    x = rt::Dynamic(nx);
    y = rt::Dynamic(ny);
    width = rt::Dynamic(right - nx);
    height = rt::Dynamic(bottom - ny);
}

void Rectangle2D::addRect(const Rectangle2D* r) {
    rt::checkNotNull(r);
    addRectangle(num(r->x), num(r->y), num(r->width), num(r->height));
}

double Rectangle2D::area() const {
    return num(width) * num(height);
}

void Rectangle2D::inflate(double dx, double dy) {
    // Both sides move, hence twice the amount on the size: x = 10 and width 20 inflated by 5
    // become 5 and 30. Negative amounts shrink and can take the size below 0.
    x = rt::Dynamic(num(x) - dx);
    y = rt::Dynamic(num(y) - dy);
    width = rt::Dynamic(num(width) + 2 * dx);
    height = rt::Dynamic(num(height) + 2 * dy);
}

rt::Ref<Rectangle2D> Rectangle2D::clone() const {
    return rt::make<Rectangle2D>(num(x), num(y), num(width), num(height));
}

// Takes the four values over unconverted, whereas clone turns each into a double.
void Rectangle2D::copy(const Rectangle2D* r) {
    rt::checkNotNull(r);
    set(r->x, r->y, r->width, r->height);
}

rt::Ref<Rectangle2D> Rectangle2D::createPoint(double px, double py) {
    return rt::make<Rectangle2D>(px, py, DELTA, DELTA);
}

rt::Ref<Rectangle2D> Rectangle2D::mult(const Rectangle2D* r, const Matrix2D* m) {
    rt::checkNotNull(r);
    rt::checkNotNull(m);
    double rx = num(r->x), ry = num(r->y);
    double rr = rx + num(r->width), rb = ry + num(r->height);
    auto mapX = [m](double cx, double cy) { return (cx * m->a + cy * m->c) + m->tx; };
    auto mapY = [m](double cx, double cy) { return (cx * m->b + cy * m->d) + m->ty; };
    // Starts from a box of no size at the first mapped corner and grows it by the other three,
    // since under rotation or shear any corner can be the outermost. The adds push the far edges
    // out by DELTA: (0, 0, 10, 10) scaled by 2 comes out with width 20.00001.
    rt::Ref<Rectangle2D> out = rt::make<Rectangle2D>(mapX(rx, ry), mapY(rx, ry), 0, 0);
    out->addPoint(mapX(rr, ry), mapY(rr, ry));
    out->addPoint(mapX(rx, rb), mapY(rx, rb));
    out->addPoint(mapX(rr, rb), mapY(rr, rb));
    return out;
}

void Rectangle2D::reflect(rt::ClassBuilder<Rectangle2D>& c) {
    c.name("com.brellwick.quonda.display.Rectangle2D")
        .parent<Rectangle>()
        .ctor<double, double, double, double>()
        .method("reset", &Rectangle2D::reset)
        .method("empty", &Rectangle2D::empty)
        .method("containsXY", &Rectangle2D::containsXY)
        .method("containsPoint", &Rectangle2D::containsPoint)
        .method("contains", &Rectangle2D::contains)
        .method("intersects", &Rectangle2D::intersects)
        .method("intersection", &Rectangle2D::intersection)
        .method("addPoint2D", &Rectangle2D::addPoint2D)
        .method("addPoint", &Rectangle2D::addPoint)
        .method("addRectangle", &Rectangle2D::addRectangle)
        .method("addRect", &Rectangle2D::addRect)
        .method("area", &Rectangle2D::area)
        .method("inflate", &Rectangle2D::inflate)
        .method("clone", &Rectangle2D::clone)
        .method("copy", &Rectangle2D::copy)
        .staticMethod("createPoint", &Rectangle2D::createPoint)
        .constant("DELTA", DELTA)
        .staticMethod("mult", &Rectangle2D::mult);
}

}  // namespace quonda::display
