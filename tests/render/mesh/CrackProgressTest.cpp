// Crack progress that the area's breaking code cannot see through.

#include <gtest/gtest.h>

#include <limits>

#include "render/BreakBrick.h"

namespace render::testing {
namespace {

TEST(CrackProgressTest, NaNIsRefusedWithoutStickingToTheProgress) {
    auto crack = rt::make<BreakBrick>(1, 2, 3);
    ASSERT_TRUE(crack->setFrame(0.5));
    crack->advanced = false;
    EXPECT_FALSE(crack->setFrame(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(crack->frame, 0.5);
    EXPECT_FALSE(crack->advanced);
    EXPECT_FALSE(crack->incFrame(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(crack->setFrame(0.75));
}

}  // namespace
}  // namespace render::testing
