/*
 * Tests an array kept in ascending order of a number that a supplied function gives for each
 * element. Lookup by value compares those numbers, while removal compares the elements themselves.
 * Some tests sort plain numbers by their own value; others sort script objects through their
 * getSortValue member, with the static sort function wrapped or read by name. The backing array is
 * public, and several tests replace or change it directly, which bypasses the ordering.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "quonda/common/SortedArray.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

using quonda::common::SortedArray;

namespace {

// Elements are their own sort values.
rt::Dynamic identity() {
    return rt::makeFunction([](rt::Args a) { return a[0]; }, 1);
}

rt::Ref<rt::ArrayObj> numbers(std::initializer_list<double> values) {
    std::vector<rt::Dynamic> items;
    for (double v : values) items.push_back(rt::Dynamic(v));
    return rt::makeArray(std::move(items));
}

std::vector<double> values(const SortedArray& s) {
    std::vector<double> out;
    for (const auto& v : s.array->items) out.push_back(rt::toNumber(v));
    return out;
}

}  // namespace

TEST(SortedArrayTest, LowerBound) {
    struct Case {
        std::vector<double> values;
        double x;
        int32_t expected;
    };
    auto nan = std::nan("");
    // The search halves the range and stops at the first equal element it meets: for 2 in five
    // elements it probes index 2 at once and returns it, although index 1 also holds a 2. Without
    // a match it gives the insertion point: 2.5 goes before the 3 at index 4, and 10 goes to 5,
    // the length. nan compares false with everything, so the search only ever moves left and ends
    // at 0.
    for (const auto& c : std::vector<Case>{{{1, 2, 2, 2, 3}, 2, 2},  // the first equal element probed
                                           {{1, 2, 2, 2, 3}, 2.5, 4},
                                           {{1, 2, 2, 2, 3}, 0, 0},
                                           {{1, 2, 2, 2, 3}, 10, 5},
                                           {{1, 2, 2, 2, 3}, nan, 0},
                                           {{}, 4, 0},
                                           {{1, 3}, 2, 1}}) {
        std::vector<rt::Dynamic> items(c.values.begin(), c.values.end());
        auto arr = rt::makeArray(items);
        EXPECT_EQ(SortedArray::lower_bound(arr.get(), c.x, identity()), c.expected) << c.x;
    }
    // A null array is an error, whereas an empty one gives 0.
    EXPECT_THROW(SortedArray::lower_bound(nullptr, 1, identity()), rt::ScriptException);
}

TEST(SortedArrayTest, InsertKeepsAscendingOrder) {
    auto s = rt::make<SortedArray>(identity());
    EXPECT_TRUE(s->isEmpty());
    // The sequence covers insertion at the front, in the middle and at the end, and the second 3
    // shows that duplicates are kept.
    for (double v : {3.0, 1.0, 2.0, 2.5, -1.0, 3.0}) s->insert(v);
    EXPECT_EQ(values(*s), (std::vector<double>{-1, 1, 2, 2.5, 3, 3}));
    EXPECT_EQ(s->length(), 6);
    EXPECT_EQ(rt::toNumber(s->get(0)), -1);
    // Reading one past the end or before the start gives null instead of an error.
    EXPECT_TRUE(s->get(6).isNull());
    EXPECT_TRUE(s->get(-1).isNull());
}

TEST(SortedArrayTest, GetByValue) {
    auto s = rt::make<SortedArray>(identity());
    EXPECT_TRUE(s->getByValue(1).isNull());
    // Nothing sorts an array assigned this way, so its values must already be ascending.
    s->array = numbers({1, 2, 3});
    // A value above them all gives the last element, not null. A value between two elements gives
    // the next one up, so 1.5 yields 2, and a value below them all gives the first.
    EXPECT_EQ(rt::toNumber(s->getByValue(10)), 3);
    EXPECT_EQ(rt::toNumber(s->getByValue(1.5)), 2);
    EXPECT_EQ(rt::toNumber(s->getByValue(2)), 2);
    EXPECT_EQ(rt::toNumber(s->getByValue(-5)), 1);
}

TEST(SortedArrayTest, RemoveByEquality) {
    // Every element has a null sort value, so the order says nothing about where an element is and
    // remove has to find it by equality.
    auto s = rt::make<SortedArray>(rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 1));
    s->insert("b");
    s->insert(2);
    s->insert(2);
    EXPECT_FALSE(s->remove("c"));
    EXPECT_EQ(s->length(), 3);
    EXPECT_TRUE(s->remove(std::string("b")));  // strings compare by content
    // One call removes one element: of the three, "b" has gone and now one of the two 2s goes,
    // leaving 1.
    EXPECT_TRUE(s->remove(2.0));               // numbers by value
    EXPECT_EQ(s->length(), 1);
}

TEST(SortedArrayTest, SortsObjectsByTheirOwnSortValue) {
    auto makeItem = [](double v) {
        auto o = rt::make<rt::AnonObj>();
        // The number is captured by value because the function is called long after makeItem has
        // returned.
        o->set("getSortValue", rt::makeFunction([v](rt::Args) { return rt::Dynamic(v); }, 0));
        return o;
    };
    // The static is reached the way scripts reach it: as a function value.
    auto sortable = rt::makeFunction([](rt::Args a) { return rt::Dynamic(SortedArray::sortableValue(a[0])); }, 1);
    auto s = rt::make<SortedArray>(sortable);
    auto late = makeItem(9), early = makeItem(1), nothing = rt::make<rt::AnonObj>();
    nothing->set("getSortValue", rt::makeFunction([](rt::Args) { return rt::Dynamic(); }, 0));
    s->insert(late);
    s->insert(early);
    s->insert(nothing);  // a null sort value counts as 0
    // With sort values 0, 1 and 9 the null one comes first. Comparing addresses shows that the
    // array returns the same objects, not copies.
    EXPECT_EQ(s->get(0).asObject(), nothing.get());
    EXPECT_EQ(s->get(1).asObject(), early.get());
    EXPECT_EQ(s->get(2).asObject(), late.get());

    EXPECT_THROW(s->insert(rt::make<rt::AnonObj>()), rt::ScriptException);  // no getSortValue
    // A null element raises an error, unlike an element whose sort value is null.
    EXPECT_THROW(SortedArray::sortableValue(rt::Dynamic()), rt::ScriptException);
}

TEST(SortedArrayTest, RemoveSurvivesAnElementWhoseTextEmptiesTheArray) {
    // The element's toString runs during the comparison and empties the array; nothing is
    // left to erase at the position that matched.
    auto s = rt::make<SortedArray>(identity());
    auto clearer = rt::make<rt::AnonObj>();
    // A plain pointer is enough for the capture: s holds the array throughout the test and the
    // member is not reassigned.
    rt::ArrayObj* storage = s->array.get();
    clearer->set("toString", rt::makeFunction(
                                 [storage](std::span<const rt::Dynamic>) {
                                     storage->items.clear();
                                     return rt::Dynamic("x");
                                 },
                                 0));
    // Pushed straight into the storage, so the element does not pass through the sort function.
    // The local reference keeps the object alive after its own toString has emptied the array.
    storage->items.push_back(rt::Dynamic(clearer));
    // The texts do match, but the result is false because nothing was there to remove.
    EXPECT_FALSE(s->remove(rt::Dynamic("x")));
    EXPECT_TRUE(s->isEmpty());
}

// The text subsystem builds its arrays with the static sort function itself, read by name.
TEST(SortedArrayTest, StaticsReachedByName) {
    const rt::ClassInfo* c = rt::registerClass<SortedArray>();
    rt::Dynamic lowerBound = rt::readMember(c->classValue(), "lower_bound", false);
    EXPECT_EQ(rt::call(lowerBound, {rt::Dynamic(numbers({1, 2, 2, 2, 3})), 2.5, identity()}).asInt(), 4);

    auto item = [](double v) {
        auto o = rt::make<rt::AnonObj>();
        o->set("getSortValue", rt::makeFunction([v](rt::Args) { return rt::Dynamic(v); }, 0));
        return rt::Dynamic(o);
    };
    // The function value read from the class is passed as it is, without the wrapping lambda of
    // the earlier test.
    auto s = rt::make<SortedArray>(rt::readMember(c->classValue(), "sortableValue", false));
    rt::Dynamic late = item(2.5), early = item(-1);
    s->insert(late);
    s->insert(early);
    EXPECT_EQ(s->get(0).asObject(), early.asObject());
    // Of the sort values -1 and 2.5, the next one up from 2 is 2.5.
    EXPECT_EQ(s->getByValue(2).asObject(), late.asObject());
    try {
        s->insert(rt::Dynamic(rt::make<rt::AnonObj>()));
        FAIL() << "expected an error";
    } catch (const rt::ScriptException& e) {
        EXPECT_STREQ(e.what(), "Null Function Pointer");
    }
    // The sort value is obtained before the array changes, so a failed insert leaves the two
    // earlier elements alone.
    EXPECT_EQ(s->length(), 2);
}
