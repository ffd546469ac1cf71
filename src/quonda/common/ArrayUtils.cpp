/*
 * Copies the common leading part of two typed arrays as raw memory; both public functions share
 * one template, which keeps their length and overlap rules the same.
 */
#include "quonda/common/ArrayUtils.h"

#include <algorithm>
#include <cstring>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::common {

namespace {

template <class Array>
void copyBlock(Array* destination, Array* source) {
    auto& to = rt::checkNotNull(destination)->data;
    const auto& from = rt::checkNotNull(source)->data;
    // Lengths 8 and 5 give n = 5, and the destination's last 3 elements keep their values. The n >
    // 0 test matters because an empty array's data() may be null, which memmove does not accept
    // even for zero bytes.
    const size_t n = std::min(to.size(), from.size());
    // memmove: a copy of an array onto itself must leave it unchanged.
    if (n > 0) std::memmove(to.data(), from.data(), n * sizeof(to[0]));
}

}  // namespace

void ArrayUtils::copyUint32(rt::Uint32Array* destination, rt::Uint32Array* source) {
    copyBlock(destination, source);
}

void ArrayUtils::copyFloat32(rt::Float32Array* destination, rt::Float32Array* source) {
    copyBlock(destination, source);
}

void ArrayUtils::reflect(rt::ClassBuilder<ArrayUtils>& c) {
    c.name("com.brellwick.quonda.common.ArrayUtils")
        .staticMethod("copyUint32", &ArrayUtils::copyUint32)
        .staticMethod("copyFloat32", &ArrayUtils::copyFloat32);
}

}  // namespace quonda::common
