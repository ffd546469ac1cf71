#include "quonda/common/Bitmask.h"

#include <gtest/gtest.h>

namespace quonda::common {
namespace {

constexpr int32_t kMin = INT32_MIN;

TEST(Bitmask, CreateGivesAllOrNothing) {
    EXPECT_EQ(Bitmask::create(true), -1);
    EXPECT_EQ(Bitmask::create(false), 0);
}

TEST(Bitmask, OnlyTheLowFiveBitsOfTheIndexCount) {
    struct Case {
        int32_t mask, bit;
        bool get;
        int32_t setTrue, setFalse;
    };
    const Case cases[] = {
        {kMin, 31, true, kMin, 0},
        {kMin, 63, true, kMin, 0},
        {0, 31, false, kMin, 0},
        {-1, 0, true, -1, -2},
        {-1, 32, true, -1, -2},
        {-1, -1, true, -1, 0x7FFFFFFF},
        {0b1010, 1, true, 0b1010, 0b1000},
        {0b1010, 2, false, 0b1110, 0b1010},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Bitmask::get(c.mask, c.bit), c.get) << c.mask << " bit " << c.bit;
        EXPECT_EQ(Bitmask::setTrue(c.mask, c.bit), c.setTrue) << c.mask << " bit " << c.bit;
        EXPECT_EQ(Bitmask::setFalse(c.mask, c.bit), c.setFalse) << c.mask << " bit " << c.bit;
        EXPECT_EQ(Bitmask::set(c.mask, c.bit, true), c.setTrue);
        EXPECT_EQ(Bitmask::set(c.mask, c.bit, false), c.setFalse);
    }
}

}  // namespace
}  // namespace quonda::common
