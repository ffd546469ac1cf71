/*
 * Checks the static Bitmask functions, which treat an int32_t as 32 flags, first through direct
 * calls and then by name as scripts reach them. The table runs each function over the same masks
 * and indices, including the sign bit and indices outside 0 to 31.
 */
#include "quonda/common/Bitmask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace quonda::common {
namespace {

constexpr int32_t kMin = INT32_MIN;

TEST(Bitmask, CreateGivesAllOrNothing) {
    // With all 32 bits set, the signed value is -1.
    EXPECT_EQ(Bitmask::create(true), -1);
    EXPECT_EQ(Bitmask::create(false), 0);
}

TEST(Bitmask, OnlyTheLowFiveBitsOfTheIndexCount) {
    struct Case {
        int32_t mask, bit;
        bool get;
        int32_t setTrue, setFalse;
    };
    // Indices are taken modulo 32: 63 acts as 31, 32 as 0 and -1 as 31. Clearing bit 31 of -1
    // therefore leaves 0x7FFFFFFF, and clearing bit 0 leaves -2.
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
        // set must agree with setTrue or setFalse, depending on its flag.
        EXPECT_EQ(Bitmask::set(c.mask, c.bit, true), c.setTrue);
        EXPECT_EQ(Bitmask::set(c.mask, c.bit, false), c.setFalse);
    }
}

TEST(Bitmask, ReachedByNameInOrder) {
    const rt::ClassInfo* info = rt::registerClass<Bitmask>();
    std::vector<std::string> names;
    for (const rt::MemberInfo* m : info->ownMembers()) names.push_back(m->name);
    // Members are listed in a fixed order, which this comparison makes part of the contract.
    EXPECT_EQ(names, (std::vector<std::string>{"create", "get", "setTrue", "setFalse", "set"}));
    // Scripts can call the functions but cannot create an instance.
    EXPECT_FALSE(info->canConstruct());
    const rt::Dynamic cls = info->classValue();
    auto call = [&](const char* name, std::vector<rt::Dynamic> args) {
        return rt::call(rt::readMember(cls, name, false), args);
    };
    EXPECT_EQ(call("create", {rt::Dynamic(true)}).asInt(), -1);
    EXPECT_EQ(call("setTrue", {rt::Dynamic(0), rt::Dynamic(31)}).asInt(), INT32_MIN);
    EXPECT_TRUE(rt::toBool(call("get", {rt::Dynamic(INT32_MIN), rt::Dynamic(63)})));
    // A null flag is false.
    EXPECT_EQ(call("set", {rt::Dynamic(-1), rt::Dynamic(0), rt::Dynamic()}).asInt(), -2);
}

}  // namespace
}  // namespace quonda::common
