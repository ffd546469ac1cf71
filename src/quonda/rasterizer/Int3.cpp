/*
 * Carries out integer triple arithmetic on plain arrays, reading and writing elements through get
 * and put, which deal with short arrays. make, copy, add and sub give back a new array, while set,
 * seti, addeq and subeq write into their first argument.
 */
#include "quonda/rasterizer/Int3.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::rasterizer {

namespace {

int32_t get(const rt::ArrayObj& a, size_t i) {
    return i < a.items.size() ? rt::toInt(a.items[i]) : 0;
}

// A gap is filled with zeros: writing 5 at index 2 of an empty array gives 0, 0, 5.
void put(rt::ArrayObj& a, size_t i, int32_t v) {
    if (i >= a.items.size()) a.items.resize(i + 1, rt::Dynamic(0));
    a.items[i] = rt::Dynamic(v);
}

}  // namespace

Int3::Array Int3::make(int32_t x, int32_t y, int32_t z) {
    return rt::makeArray({rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(z)});
}

void Int3::set(rt::ArrayObj* dst, const rt::ArrayObj* src) {
    rt::checkNotNull(dst);
    rt::checkNotNull(src);
    for (size_t i = 0; i < 3; ++i) put(*dst, i, get(*src, i));
}

void Int3::seti(rt::ArrayObj* v, int32_t x, int32_t y, int32_t z) {
    rt::checkNotNull(v);
    put(*v, 0, x);
    put(*v, 1, y);
    put(*v, 2, z);
}

Int3::Array Int3::copy(const rt::ArrayObj* v) {
    rt::checkNotNull(v);
    return make(get(*v, 0), get(*v, 1), get(*v, 2));
}

Int3::Array Int3::add(const rt::ArrayObj* a, const rt::ArrayObj* b) {
    rt::checkNotNull(a);
    rt::checkNotNull(b);
    // 2147483647 + 1 gives -2147483648 here; the wrapping helper stands in for plain signed
    // addition, whose overflow is undefined in C++.
    return make(rt::wrapAdd(get(*a, 0), get(*b, 0)), rt::wrapAdd(get(*a, 1), get(*b, 1)),
                rt::wrapAdd(get(*a, 2), get(*b, 2)));
}

Int3::Array Int3::addeq(rt::ArrayObj* a, const rt::ArrayObj* b) {
    rt::checkNotNull(a);
    rt::checkNotNull(b);
    // Element i is read before it is written, so a and b may be the same array: 1, 2, 3 becomes 2,
    // 4, 6.
    for (size_t i = 0; i < 3; ++i) put(*a, i, rt::wrapAdd(get(*a, i), get(*b, i)));
    return Array(a);
}

Int3::Array Int3::sub(const rt::ArrayObj* a, const rt::ArrayObj* b) {
    rt::checkNotNull(a);
    rt::checkNotNull(b);
    return make(rt::wrapSub(get(*a, 0), get(*b, 0)), rt::wrapSub(get(*a, 1), get(*b, 1)),
                rt::wrapSub(get(*a, 2), get(*b, 2)));
}

Int3::Array Int3::subeq(rt::ArrayObj* a, const rt::ArrayObj* b) {
    rt::checkNotNull(a);
    rt::checkNotNull(b);
    for (size_t i = 0; i < 3; ++i) put(*a, i, rt::wrapSub(get(*a, i), get(*b, i)));
    // Returns a reference to a itself, not a copy.
    return Array(a);
}

void Int3::reflect(rt::ClassBuilder<Int3>& c) {
    c.name("com.brellwick.quonda.rasterizer.Int3")
        .ctor<>()
        .staticMethod("make", &Int3::make)
        .staticMethod("set", &Int3::set)
        .staticMethod("seti", &Int3::seti)
        .staticMethod("copy", &Int3::copy)
        .staticMethod("add", &Int3::add)
        .staticMethod("addeq", &Int3::addeq)
        .staticMethod("sub", &Int3::sub)
        .staticMethod("subeq", &Int3::subeq);
}

}  // namespace quonda::rasterizer
