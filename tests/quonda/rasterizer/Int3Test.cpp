/*
 * Checks integer triples kept in ordinary script arrays, called directly from C++ and, at the end,
 * by name through reflection. An operand shorter than three elements reads as if padded with
 * zeros, and elements past the third are ignored in a source and left alone in a destination. The
 * tests build their inputs with arr, run an operation and read the whole result back with ints.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "quonda/rasterizer/Int3.h"
#include "quonda/rasterizer/Register.h"
#include "runtime/ClassInfo.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"
#include "support/AllocationCount.h"
#include "support/ScriptError.h"

using quonda::rasterizer::Int3;
using testsupport::allocationsDuring;
using testsupport::allocationsOnRepeat;
using testsupport::expectScriptError;

namespace {

// Takes any number of values, so that arrays too short or too long for a triple can be passed in.
rt::Ref<rt::ArrayObj> arr(std::initializer_list<int32_t> v) {
    std::vector<rt::Dynamic> items;
    for (int32_t x : v) items.emplace_back(x);
    return rt::makeArray(std::move(items));
}

// Reads all elements rather than the first three, so comparing with a V checks the length as well.
std::vector<int32_t> ints(const rt::Ref<rt::ArrayObj>& a) {
    std::vector<int32_t> out;
    for (const rt::Dynamic& d : a->items) out.push_back(rt::toInt(d));
    return out;
}

using V = std::vector<int32_t>;

}  // namespace

TEST(Int3, MakeAndCopyAlwaysGiveThreeElements) {
    EXPECT_EQ(ints(Int3::make()), (V{0, 0, 0}));
    EXPECT_EQ(ints(Int3::make(1, 2)), (V{1, 2, 0}));
    // The temporary array lives until the end of the full expression, so the raw pointer holds for
    // the call.
    EXPECT_EQ(ints(Int3::copy(arr({7}).get())), (V{7, 0, 0}));
    EXPECT_EQ(ints(Int3::copy(arr({1, 2, 3, 4}).get())), (V{1, 2, 3}));
}

TEST(Int3, SetGrowsShortDestinationsAndKeepsExtraElements) {
    auto dst = arr({});
    Int3::set(dst.get(), arr({4, 5, 6}).get());
    EXPECT_EQ(ints(dst), (V{4, 5, 6}));
    auto longer = arr({1, 2, 3, 9});
    // Indices 1 and 2 are missing in the source and become 0, while the 9 at index 3 is not
    // touched.
    Int3::set(longer.get(), arr({4}).get());
    EXPECT_EQ(ints(longer), (V{4, 0, 0, 9}));
    auto v = arr({1});
    Int3::seti(v.get(), 7, 8, 9);
    EXPECT_EQ(ints(v), (V{7, 8, 9}));
}

TEST(Int3, ArithmeticNewAndInPlace) {
    auto a = arr({1, 2, 3});
    auto b = arr({10, 20, 30});
    auto s = Int3::add(a.get(), b.get());
    EXPECT_EQ(ints(s), (V{11, 22, 33}));
    EXPECT_EQ(ints(Int3::sub(a.get(), b.get())), (V{-9, -18, -27}));
    EXPECT_EQ(ints(a), (V{1, 2, 3}));
    EXPECT_NE(s.get(), a.get());

    // Destination and operand are the same array here, and each element must still be doubled
    // once: 1, 2, 3 gives 2, 4, 6. The result is the destination itself, not a copy.
    EXPECT_EQ(Int3::addeq(a.get(), a.get()).get(), a.get());
    EXPECT_EQ(ints(a), (V{2, 4, 6}));
    EXPECT_EQ(Int3::subeq(a.get(), b.get()).get(), a.get());
    EXPECT_EQ(ints(a), (V{-8, -16, -24}));
    auto shortA = arr({5});
    Int3::addeq(shortA.get(), arr({1, 1, 1}).get());
    EXPECT_EQ(ints(shortA), (V{6, 1, 1}));
}

// The in-place forms reuse a destination of three elements; only make, copy, add and sub
// create an array.
TEST(Int3, InPlaceFormsOnFullTriplesAllocateNothing) {
    if (!testsupport::allocationCountAvailable()) GTEST_SKIP() << "allocation hooks need the address sanitizer";
    auto a = arr({1, 2, 3});
    auto b = arr({10, 20, 30});
    EXPECT_EQ(allocationsOnRepeat([&] {
                  // Resetting both arrays first makes every run of the body start from the same
                  // values. Otherwise b would keep the 11, 22, 33 copied into it at the end, and a
                  // repeat would give other sums.
                  Int3::seti(a.get(), 1, 2, 3);
                  Int3::seti(b.get(), 10, 20, 30);
                  Int3::addeq(a.get(), b.get());
                  Int3::subeq(a.get(), b.get());
                  Int3::addeq(a.get(), b.get());
                  Int3::set(b.get(), a.get());
              }),
              0);
    EXPECT_EQ(ints(a), (V{11, 22, 33}));
    EXPECT_EQ(ints(b), (V{11, 22, 33}));
    // Shows that the counter does react, so the 0 above means no allocation rather than no
    // counting.
    EXPECT_GT(allocationsDuring([&] { Int3::add(a.get(), b.get()); }), 0);
}

TEST(Int3, ArithmeticWraps) {
    // INT32_MAX + 1 must come out as INT32_MIN and INT32_MIN - 1 as INT32_MAX.
    EXPECT_EQ(ints(Int3::add(arr({INT32_MAX, 0, 0}).get(), arr({1, 0, 0}).get())), (V{INT32_MIN, 0, 0}));
    EXPECT_EQ(ints(Int3::sub(arr({INT32_MIN, 0, 0}).get(), arr({1}).get())), (V{INT32_MAX, 0, 0}));
}

TEST(Int3, NullArraysAreNullObjectErrors) {
    auto a = arr({1, 2, 3});
    auto expectNull = [](auto&& f) { expectScriptError(f, "Null Object Reference"); };
    // A null destination and a null source are both errors; null is not treated like an empty
    // array.
    expectNull([&] { Int3::set(nullptr, a.get()); });
    expectNull([&] { Int3::set(a.get(), nullptr); });
    expectNull([&] { Int3::seti(nullptr, 1, 2, 3); });
    expectNull([&] { Int3::copy(nullptr); });
    expectNull([&] { Int3::add(a.get(), nullptr); });
    expectNull([&] { Int3::subeq(nullptr, a.get()); });
}

TEST(Int3, ReachableByNameAsStatics) {
    quonda::rasterizer::registerClasses();
    const rt::ClassInfo* c = rt::ClassRegistry::find("com.brellwick.quonda.rasterizer.Int3");
    ASSERT_NE(c, nullptr);
    std::vector<std::string> statics;
    for (const rt::MemberInfo* m : c->ownMembers()) statics.push_back(m->name);
    // The comparison includes the order, so reordering the registered members fails here too.
    EXPECT_EQ(statics, (std::vector<std::string>{"make", "set", "seti", "copy", "add", "addeq", "sub", "subeq"}));

    // The 2.9 is cut to 2, not rounded to 3.
    std::vector<rt::Dynamic> args{rt::Dynamic(1), rt::Dynamic(2.9)};  // the missing z counts as 0
    rt::Dynamic made = rt::callMethod(c->classValue(), "make", rt::Args(args));
    ASSERT_TRUE(rt::isArrayValue(made));
    EXPECT_EQ(ints(made.asRef<rt::ArrayObj>()), (V{1, 2, 0}));
    EXPECT_TRUE(rt::createInstance(c, rt::Args()).isObject());
}
