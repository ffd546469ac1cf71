#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace quonda::rasterizer {

// Static operations on integer triples kept in plain arrays (elements 0, 1, 2 are x,
// y, z). Shorter arrays read as 0 past their end and grow when written; elements past
// index 2 are left alone. Arithmetic wraps at 32 bits.
class Int3 : public rt::RefObj {
    RT_CLASS(Int3)
public:
    using Array = rt::Ref<rt::ArrayObj>;

    static Array make(int32_t x = 0, int32_t y = 0, int32_t z = 0);
    static void set(rt::ArrayObj* dst, const rt::ArrayObj* src);
    static void seti(rt::ArrayObj* v, int32_t x, int32_t y, int32_t z);
    static Array copy(const rt::ArrayObj* v);
    static Array add(const rt::ArrayObj* a, const rt::ArrayObj* b);
    static Array addeq(rt::ArrayObj* a, const rt::ArrayObj* b);
    static Array sub(const rt::ArrayObj* a, const rt::ArrayObj* b);
    static Array subeq(rt::ArrayObj* a, const rt::ArrayObj* b);
};

}  // namespace quonda::rasterizer
