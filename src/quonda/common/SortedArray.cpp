/*
 * Keeps elements ordered by a number that a caller's function computes for each of them, and finds
 * positions by binary search. Both insert and getByValue go through lower_bound, while remove
 * compares elements one by one and needs no sort value. The sort function is called in the middle
 * of a search and may change the array or replace the field, so these methods hold their own
 * reference to the array and check positions again afterwards. The order holds while elements come
 * in through insert and their sort values stay the same.
 */
#include "quonda/common/SortedArray.h"

#include <algorithm>
#include <utility>

#include "runtime/ArrayIterator.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common {

namespace {

// A null result counts as 0, so an element without a value sorts among the zeros.
double sortValueOf(const rt::Dynamic& f, const rt::Dynamic& e) {
    rt::Dynamic v = rt::call(f, {e});
    return v.isNull() ? 0.0 : rt::toNumber(v);
}

}  // namespace

SortedArray::SortedArray(rt::Dynamic getSortValue_)
    : array(rt::makeArray({})), getSortValue(std::move(getSortValue_)) {}

// Returns the index of an element equal to x, or else the index where x would go, which is the
// array's length when all values are smaller. Equality ends the search at once, so among
// duplicates the result need not be the first: for values 1, 2, 2, 2, 3 and x = 2, the first mid
// is 2 and is returned, though index 1 matches too.
int32_t SortedArray::lower_bound(rt::ArrayObj* arr, double x, const rt::Dynamic& f) {
    rt::Ref<rt::ArrayObj> keep(rt::checkNotNull(arr));
    int32_t first = 0;
    auto count = static_cast<int32_t>(arr->items.size());
    while (count > 0) {
        int32_t half = count >> 1;
        int32_t mid = first + half;
        // The sort function may have shortened the array: a vanished element counts as null.
        rt::Dynamic e =
            static_cast<size_t>(mid) < arr->items.size() ? arr->items[static_cast<size_t>(mid)] : rt::Dynamic();
        double v = sortValueOf(f, e);
        if (v < x) {
            first = mid + 1;
            count = count - half - 1;
        } else if (v == x) {
            return mid;
        } else {
            count = half;  // larger, or not comparable
        }
    }
    return first;
}

// By name: elements are scripts' objects, each with its own getSortValue.
double SortedArray::sortableValue(const rt::Dynamic& o) {
    rt::Dynamic v = rt::callMethod(o, "getSortValue", rt::Args());
    return v.isNull() ? 0.0 : rt::toNumber(v);
}

bool SortedArray::isEmpty() {
    return rt::checkNotNull(array.get())->items.empty();
}

int32_t SortedArray::length() {
    return static_cast<int32_t>(rt::checkNotNull(array.get())->items.size());
}

rt::Dynamic SortedArray::get(int32_t i) {
    const auto& items = rt::checkNotNull(array.get())->items;
    if (i < 0 || static_cast<size_t>(i) >= items.size()) return {};
    return items[static_cast<size_t>(i)];
}

// Gives the nearest element at or above x, or the last one when x is beyond them all: with values
// 10, 20, 30, x = 15 gives 20, and x = 99 finds index 3, which is cut to 2 and gives 30.
rt::Dynamic SortedArray::getByValue(double x) {
    rt::Ref<rt::ArrayObj> arr = array;
    if (rt::checkNotNull(arr.get())->items.empty()) return {};
    auto i = static_cast<size_t>(lower_bound(arr.get(), x, getSortValue));
    const auto& items = arr->items;
    // Checked a second time because the search may have emptied the array, and size() - 1 would
    // then wrap around.
    if (items.empty()) return {};
    return items[std::min(i, items.size() - 1)];
}

bool SortedArray::remove(const rt::Dynamic& e) {
    rt::Ref<rt::ArrayObj> arr = array;
    auto& items = rt::checkNotNull(arr.get())->items;
    // Comparing with a text may run an element's own toString, which may change the array:
    // hold the element while comparing and check the position again before erasing.
    for (size_t i = 0; i < items.size(); ++i) {
        const rt::Dynamic element = items[i];
        if (rt::dynamicEquals(element, e)) {
            if (i >= items.size()) return false;
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            return true;
        }
    }
    return false;
}

// An element whose value is already present goes in before the equal one that the search met.
void SortedArray::insert(const rt::Dynamic& e) {
    rt::Ref<rt::ArrayObj> arr = array;
    rt::checkNotNull(arr.get());
    double v = sortValueOf(getSortValue, e);
    auto i = static_cast<size_t>(lower_bound(arr.get(), v, getSortValue));
    auto& items = arr->items;
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(std::min(i, items.size())), e);
}

rt::Dynamic SortedArray::iterator() {
    rt::registerClass<rt::ArrayIterator>();
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(rt::checkNotNull(array.get())), false));
}

void SortedArray::reflect(rt::ClassBuilder<SortedArray>& c) {
    c.name("com.brellwick.quonda.common.SortedArray")
        .ctor<rt::Dynamic>()
        .field("array", &SortedArray::array)
        .functionField("getSortValue", &SortedArray::getSortValue)
        .method("isEmpty", &SortedArray::isEmpty)
        .method("length", &SortedArray::length)
        .method("get", &SortedArray::get)
        .method("getByValue", &SortedArray::getByValue)
        .method("remove", &SortedArray::remove)
        .method("insert", &SortedArray::insert)
        .method("iterator", &SortedArray::iterator)
        .staticMethod("lower_bound", &SortedArray::lower_bound)
        .staticMethod("sortableValue", &SortedArray::sortableValue);
}

}  // namespace quonda::common
