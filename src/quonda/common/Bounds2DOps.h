#pragma once
// The operations of the 2D box family, written once for both number kinds. B is
// Bounds2D<double> or Bounds2D<int32_t>; T its coordinate type. Included only by Bounds2D.cpp.

#include <string>

#include "quonda/common/BoxArith.h"
#include "runtime/ScriptException.h"

namespace quonda::common::bounds2d {

using namespace boxarith;

template <class B, class T>
void set(B& o, T x, T y, T width, T height) {
    o.min_x = x;
    o.min_y = y;
    o.max_x = plus(x, width);
    o.max_y = plus(y, height);
}

template <class B>
void copy(B& o, const B* b) {
    rt::checkNotNull(b);
    o.min_x = b->min_x;
    o.min_y = b->min_y;
    o.max_x = b->max_x;
    o.max_y = b->max_y;
}

template <class B>
void reset(B& o) {
    o.min_x = 100000;
    o.min_y = 100000;
    o.max_x = -100000;
    o.max_y = -100000;
}

template <class B, class T>
void add(B& o, T x, T y, T width, T height) {
    growMin(o.min_x, x);
    growMin(o.min_y, y);
    growMax(o.max_x, plus(x, width));
    growMax(o.max_y, plus(y, height));
}

template <class B, class T>
void scaleBy(B& o, T s) {
    o.min_x = times(o.min_x, s);
    o.min_y = times(o.min_y, s);
    o.max_x = times(o.max_x, s);
    o.max_y = times(o.max_y, s);
}

template <class B, class T>
void move(B& o, T dx, T dy) {
    o.min_x = plus(o.min_x, dx);
    o.max_x = plus(o.max_x, dx);
    o.min_y = plus(o.min_y, dy);
    o.max_y = plus(o.max_y, dy);
}

template <class B>
bool isEmpty(const B& o, double eps) {
    if (static_cast<double>(minus(o.max_x, o.min_x)) <= eps) return true;
    return static_cast<double>(minus(o.max_y, o.min_y)) <= eps;
}

template <class B>
bool contains(const B& o, double x, double y, double eps) {
    return static_cast<double>(o.min_x) - eps <= x && x < static_cast<double>(o.max_x) + eps &&
           static_cast<double>(o.min_y) - eps <= y && y < static_cast<double>(o.max_y) + eps;
}

// The lower clamp comes first, so a box narrower than one cell (the reset state among
// them) answers below its minimum; callers rely on that exact order. The upper test asks
// "below the maximum?", so a NaN edge fails it and gives max - 1; the 3D boxes ask the
// opposite question and keep the value instead. Both forms are deliberate.
template <class T>
T clampCell(T v, T lo, T hi) {
    T w = v >= lo ? v : lo;
    return w < hi ? w : minus(hi, static_cast<T>(1));
}

template <class B, class T>
T getIdx(const B& o, T x, T y) {
    return plus(times(minus(y, o.min_y), minus(o.max_x, o.min_x)), minus(x, o.min_x));
}

template <class B, class T>
void intersection(const B& o, B* out, T x, T y, T width, T height) {
    rt::checkNotNull(out);
    T right = plus(x, width);
    T bottom = plus(y, height);
    // All four results first: out may be this box or the box the arguments came from.
    T nminx = larger(o.min_x, x);
    T nminy = larger(o.min_y, y);
    T nmaxx = smaller(o.max_x, right);
    T nmaxy = smaller(o.max_y, bottom);
    out->min_x = nminx;
    out->min_y = nminy;
    out->max_x = nmaxx;
    out->max_y = nmaxy;
}

template <class B>
void intersectBounds(const B& o, B* out, const B* b) {
    rt::checkNotNull(b);
    intersection(o, out, b->min_x, b->min_y, minus(b->max_x, b->min_x), minus(b->max_y, b->min_y));
}

template <class B, class T>
bool intersects2(const B& o, T x, T y, T width, T height) {
    return plus(x, width) >= o.min_x && o.max_x >= x && plus(y, height) >= o.min_y && o.max_y >= y;
}

template <class B>
bool intersects(const B& o, const B* b) {
    rt::checkNotNull(b);
    return b->max_x >= o.min_x && o.max_x >= b->min_x && b->max_y >= o.min_y && o.max_y >= b->min_y;
}

template <class B>
bool equalsBounds(const B& o, const B* b) {
    rt::checkNotNull(b);
    return o.min_x == b->min_x && o.min_y == b->min_y && o.max_x == b->max_x && o.max_y == b->max_y;
}

template <class B>
std::string toString(const B& o) {
    return "[" + text(o.min_x) + "," + text(o.min_y) + "]-[" + text(o.max_x) + "," + text(o.max_y) + "]";
}

}  // namespace quonda::common::bounds2d
