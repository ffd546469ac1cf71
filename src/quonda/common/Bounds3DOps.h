/*
 * Builds, grows, clips and tests boxes with free functions that work straight on the six corner
 * fields. Callers give a position and a size; set, add and intersection turn these into a far
 * corner with plus, so the boxarith overloads decide between a double sum and a wrapped 32-bit
 * one. intersectBounds runs through intersection, and issect narrows one shared Range axis by
 * axis. To gather several boxes, call reset once and then add for each.
 */
#pragma once
// The operations of the 3D box family, written once for both number kinds. B is
// Bounds3D<double> or Bounds3D<int32_t>; T its coordinate type. Included only by Bounds3D.cpp.

#include <string>

#include "quonda/common/BoxArith.h"
#include "quonda/common/SBounds3D.h"
#include "quonda/renderer/Point.h"
#include "runtime/ScriptException.h"

namespace quonda::common::bounds3d {

using namespace boxarith;

// The far corner is position plus size: x = 2 with width = 3 spans 2 to 5. A negative size is
// accepted and puts the maximum below the minimum.
template <class B, class T>
void set(B& o, T x, T y, T z, T width, T height, T depth) {
    o.min_x = x;
    o.min_y = y;
    o.min_z = z;
    o.max_x = plus(x, width);
    o.max_y = plus(y, height);
    o.max_z = plus(z, depth);
}

template <class B>
void copy(B& o, const B* other) {
    // Checked before the first write, so a null source leaves the box as it was.
    rt::checkNotNull(other);
    o.min_x = other->min_x;
    o.min_y = other->min_y;
    o.min_z = other->min_z;
    o.max_x = other->max_x;
    o.max_y = other->max_y;
    o.max_z = other->max_z;
}

// Turns the box inside out so that the first add replaces both corners: add with x = 2 and width =
// 3 then gives 2 to 5. This relies on coordinates staying between -100000 and 100000.
template <class B>
void reset(B& o) {
    o.min_x = o.min_y = o.min_z = 100000;
    o.max_x = o.max_y = o.max_z = -100000;
}

template <class B, class T>
void add(B& o, T x, T y, T z, T width, T height, T depth) {
    growMin(o.min_x, x);
    growMin(o.min_y, y);
    growMin(o.min_z, z);
    growMax(o.max_x, plus(x, width));
    growMax(o.max_y, plus(y, height));
    growMax(o.max_z, plus(z, depth));
}

// Scales about the origin, so the position changes along with the size: 2 to 5 with f = 2 becomes
// 4 to 10.
template <class B, class T>
void scaleBy(B& o, T f) {
    o.min_x = times(o.min_x, f);
    o.min_y = times(o.min_y, f);
    o.min_z = times(o.min_z, f);
    o.max_x = times(o.max_x, f);
    o.max_y = times(o.max_y, f);
    o.max_z = times(o.max_z, f);
}

template <class B, class T>
void move(B& o, T dx, T dy, T dz) {
    o.min_x = plus(o.min_x, dx);
    o.max_x = plus(o.max_x, dx);
    o.min_y = plus(o.min_y, dy);
    o.max_y = plus(o.max_y, dy);
    o.min_z = plus(o.min_z, dz);
    o.max_z = plus(o.max_z, dz);
}

template <class B, class T>
void inflate(B& o, T dx, T dy, T dz) {
    o.min_x = minus(o.min_x, dx);
    o.max_x = plus(o.max_x, dx);
    o.min_y = minus(o.min_y, dy);
    o.max_y = plus(o.max_y, dy);
    o.min_z = minus(o.min_z, dz);
    o.max_z = plus(o.max_z, dz);
}

// One thin axis is enough, and the inside-out box left by reset counts as empty too.
template <class B>
bool isEmpty(const B& o, double margin) {
    return static_cast<double>(minus(o.max_x, o.min_x)) <= margin ||
           static_cast<double>(minus(o.max_y, o.min_y)) <= margin ||
           static_cast<double>(minus(o.max_z, o.min_z)) <= margin;
}

// The upper end is excluded so that boxes sharing a face do not both claim a point on it: 4 is
// outside 0 to 4 but inside 4 to 8.
template <class T>
bool inHalfOpen(T lo, T hi, double v) {
    return static_cast<double>(lo) <= v && v < static_cast<double>(hi);
}

template <class B>
bool contains(const B& o, double x, double y, double z) {
    return inHalfOpen(o.min_x, o.max_x, x) && inHalfOpen(o.min_y, o.max_y, y) && inHalfOpen(o.min_z, o.max_z, z);
}

// Lower clamp first: on a box narrower than one cell the result lies below the minimum.
// The upper test asks "at or beyond the maximum?", so a NaN edge fails it and the value
// is kept; the 2D boxes ask the opposite question and give max - 1. Both are deliberate.
template <class T>
T clampCell(T v, T lo, T hi) {
    T w = v >= lo ? v : lo;
    return w >= hi ? minus(hi, static_cast<T>(1)) : w;
}

// Numbers cells with x running fastest, then y, then z. In a 4 by 3 by 2 box at the origin, cell
// 1,2,1 gives 1 + 4 * (2 + 3 * 1) = 21.
template <class B, class T>
T getIdx(const B& o, T x, T y, T z) {
    T w = minus(o.max_x, o.min_x);
    T h = minus(o.max_y, o.min_y);
    return plus(minus(x, o.min_x), times(w, plus(minus(y, o.min_y), times(h, minus(z, o.min_z)))));
}

// Boxes that do not meet raise no error but give a minimum above the maximum: 0 to 4 against x =
// 6, width = 2 gives 6 to 4, which isEmpty reports.
template <class B, class T>
void intersection(const B& o, B* result, T x, T y, T z, T width, T height, T depth) {
    rt::checkNotNull(result);
    // Every value first: result may be this box or the box the arguments came from.
    T nminx = larger(o.min_x, x);
    T nminy = larger(o.min_y, y);
    T nminz = larger(o.min_z, z);
    T nmaxx = smaller(o.max_x, plus(x, width));
    T nmaxy = smaller(o.max_y, plus(y, height));
    T nmaxz = smaller(o.max_z, plus(z, depth));
    result->min_x = nminx;
    result->min_y = nminy;
    result->min_z = nminz;
    result->max_x = nmaxx;
    result->max_y = nmaxy;
    result->max_z = nmaxz;
}

template <class B>
void intersectBounds(const B& o, B* result, const B* other) {
    rt::checkNotNull(other);
    intersection(o, result, other->min_x, other->min_y, other->min_z, minus(other->max_x, other->min_x),
                 minus(other->max_y, other->min_y), minus(other->max_z, other->min_z));
}

template <class B>
bool intersects(const B& o, const B* other) {
    rt::checkNotNull(other);
    return other->max_x >= o.min_x && o.max_x >= other->min_x && other->max_y >= o.min_y && o.max_y >= other->min_y &&
           other->max_z >= o.min_z && o.max_z >= other->min_z;
}

template <class B, class T>
bool intersects2(const B& o, T x, T y, T z, T width, T height, T depth) {
    return plus(x, width) >= o.min_x && o.max_x >= x && plus(y, height) >= o.min_y && o.max_y >= y &&
           plus(z, depth) >= o.min_z && o.max_z >= z;
}

// One axis of the slab clip. The margin goes onto the signed difference, not its
// magnitude; a NaN quotient fails both comparisons and leaves the range alone.
inline void clipAxis(Range& r, double lo, double hi, double s, double e) {
    double d = (e - s) + SBounds3D::DELTA;
    double t1 = (lo - s) / d;
    double t2 = (hi - s) / d;
    // A segment running towards smaller coordinates reaches hi first, so the two crossings are put
    // in order.
    if (t1 > t2) {
        double t = t1;
        t1 = t2;
        t2 = t;
    }
    // The range can only shrink. Leaving DELTA aside, a segment from -2 to 6 crosses 0 to 4 at 2/8
    // = 0.25 and 6/8 = 0.75.
    if (t1 > r.tmin) r.tmin = t1;
    if (t2 < r.tmax) r.tmax = t2;
}

template <class B>
Range& issect(const B& o, const renderer::Point* start, const renderer::Point* end, double tmin, double tmax) {
    rt::checkNotNull(start);
    rt::checkNotNull(end);
    // Primed after both null checks, so a failed call leaves the shared result alone. An empty
    // overlap shows as tmin above tmax.
    Range& r = SBounds3D::primeRange(tmin, tmax);
    clipAxis(r, static_cast<double>(o.min_x), static_cast<double>(o.max_x), start->x, end->x);
    clipAxis(r, static_cast<double>(o.min_y), static_cast<double>(o.max_y), start->y, end->y);
    clipAxis(r, static_cast<double>(o.min_z), static_cast<double>(o.max_z), start->z, end->z);
    return r;
}

// Takes the squared distance from 0 to the interval off s; an interval that reaches 0 takes
// nothing.
template <class T>
double axisSphere(double s, T lo, T hi) {
    if (lo > 0) return s - static_cast<double>(times(lo, lo));
    if (hi < 0) return s - static_cast<double>(times(hi, hi));
    return s;
}

template <class B>
bool issectSphere(const B& o, double radius) {
    double s = radius * radius;
    s = axisSphere(s, o.min_x, o.max_x);
    s = axisSphere(s, o.min_y, o.max_y);
    s = axisSphere(s, o.min_z, o.max_z);
    // The sphere is centred on the origin and touching is not enough: radius 5 against a nearest
    // corner of 3,4,0 leaves 25 - 9 - 16 = 0, a miss.
    return s > 0;
}

template <class B>
bool equalsBounds(const B& o, const B* other) {
    rt::checkNotNull(other);
    return o.min_x == other->min_x && o.min_y == other->min_y && o.min_z == other->min_z && o.max_x == other->max_x &&
           o.max_y == other->max_y && o.max_z == other->max_z;
}

template <class B>
std::string toString(const B& o) {
    return "[" + text(o.min_x) + "," + text(o.min_y) + "," + text(o.min_z) + "]-[" + text(o.max_x) + "," +
           text(o.max_y) + "," + text(o.max_z) + "]";
}

}  // namespace quonda::common::bounds3d
