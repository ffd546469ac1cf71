/*
 * Tests that ArrayUtils copies only as many elements as the shorter array holds, keeps float
 * values bit for bit and raises a ScriptException for a null array.
 */
#include "quonda/common/ArrayUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "runtime/ScriptException.h"

namespace quonda::common {
namespace {

// The array is made with the vector's length before the contents are moved in, so its size and
// data agree.
rt::Ref<rt::Uint32Array> u32(std::vector<uint32_t> v) {
    auto a = rt::make<rt::Uint32Array>(static_cast<int32_t>(v.size()));
    a->data = std::move(v);
    return a;
}

TEST(ArrayUtils, CopiesTheShorterLength) {
    auto dst = u32({9, 9, 9, 9, 9});
    ArrayUtils::copyUint32(dst.get(), u32({1, 2, 3}).get());
    EXPECT_EQ(dst->data, (std::vector<uint32_t>{1, 2, 3, 9, 9}));

    auto small = u32({9, 9, 9});
    ArrayUtils::copyUint32(small.get(), u32({1, 2, 3, 4, 5}).get());
    EXPECT_EQ(small->data, (std::vector<uint32_t>{1, 2, 3}));

    auto empty = u32({});
    ArrayUtils::copyUint32(empty.get(), u32({1, 2}).get());
    EXPECT_TRUE(empty->data.empty());
    auto keep = u32({4, 5});
    ArrayUtils::copyUint32(keep.get(), u32({}).get());
    // Copying an array onto itself must leave it as it was.
    ArrayUtils::copyUint32(keep.get(), keep.get());
    EXPECT_EQ(keep->data, (std::vector<uint32_t>{4, 5}));
}

TEST(ArrayUtils, FloatCopiesAreBitForBit) {
    auto src = rt::make<rt::Float32Array>(3);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN with its own payload bits, placed by memcpy so that no conversion can change them.
    uint32_t payload = 0x7FC12345;
    float oddNan;
    std::memcpy(&oddNan, &payload, 4);
    src->data = {-0.0f, oddNan, nan};
    auto dst = rt::make<rt::Float32Array>(3);
    ArrayUtils::copyFloat32(dst.get(), src.get());
    // Compared as 12 raw bytes, because a NaN is unequal to itself and -0.0 equals 0.0 under ==.
    EXPECT_EQ(std::memcmp(dst->data.data(), src->data.data(), 12), 0);
    EXPECT_TRUE(std::signbit(dst->data[0]));
}

TEST(ArrayUtils, NullArraysAreNullReferences) {
    EXPECT_THROW(ArrayUtils::copyUint32(nullptr, u32({1}).get()), rt::ScriptException);
    EXPECT_THROW(ArrayUtils::copyFloat32(rt::make<rt::Float32Array>(1).get(), nullptr), rt::ScriptException);
}

}  // namespace
}  // namespace quonda::common
