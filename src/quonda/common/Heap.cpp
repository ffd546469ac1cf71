/*
 * Keeps a priority queue in an array, with HeapOrder doing the walks and this code supplying the
 * comparisons and moves. insert appends a slot and lets the entry rise; remove takes the root and
 * sinks the last entry from there. Both hold their own reference to the array, so replacing the
 * array field during a comparison does not affect the running operation.
 */
#include "quonda/common/Heap.h"

#include <utility>
#include <vector>

#include "quonda/common/HeapOrder.h"
#include "runtime/ArrayIterator.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::common {

namespace {

// The comparison may be a script that changes the heap under our feet; every slot access
// after a call is checked so that such a script gets an error instead of a stray write.
rt::Dynamic& slot(rt::ArrayObj& a, size_t i) {
    if (i >= a.items.size()) rt::throwError("Heap: array changed during comparison");
    return a.items[i];
}

}  // namespace

Heap::Heap(rt::Dynamic lessThan_) : array(rt::makeArray({})), lessThan(std::move(lessThan_)) {}

// fn starts null in each operation and is filled at the first comparison, so inserting into an
// empty heap works even without a comparison function.
bool Heap::less(rt::Ref<rt::Function>& fn, const rt::Dynamic& a, const rt::Dynamic& b) {
    if (!fn) {
        fn = rt::Ref<rt::Function>(lessThan.as<rt::Function>());
        if (!fn) rt::nullFunctionPointer();
    }
    const rt::Dynamic args[2] = {a, b};
    rt::Dynamic r = fn->call(rt::Args(args, 2));
    // A result that is not a boolean counts as "not before".
    return r.isBool() && r.asBool();
}

rt::Dynamic Heap::head() {
    const auto& items = rt::checkNotNull(array.get())->items;
    return items.empty() ? rt::Dynamic() : items[0];
}

void Heap::insert(rt::Dynamic x) {
    rt::Ref<rt::ArrayObj> arr = array;
    rt::checkNotNull(arr.get());
    const size_t end = arr->items.size();
    arr->items.push_back(x);
    rt::Ref<rt::Function> fn;
    // The parent compared is the one moved: the comparison may change the array.
    rt::Dynamic parent;
    const size_t at = HeapOrder::rise(
        end,
        [&](size_t p) {
            parent = slot(*arr, p);
            return less(fn, x, parent);
        },
        [&](size_t, size_t to) { slot(*arr, to) = std::move(parent); });
    // With smaller numbers first, inserting 1 into [2, 5, 4] moves 5 to slot 3 and 2 to slot 1,
    // then writes 1 at slot 0: [1, 2, 4, 5].
    slot(*arr, at) = std::move(x);
}

rt::Dynamic Heap::remove() {
    rt::Ref<rt::ArrayObj> arr = array;
    auto& items = rt::checkNotNull(arr.get())->items;
    if (items.empty()) return {};
    rt::Dynamic top = items[0];
    // The last entry is returned here because no slot would remain to write a sunk entry into.
    if (items.size() == 1) {
        items.pop_back();
        return top;
    }
    rt::Dynamic x = std::move(items.back());
    items.pop_back();
    rt::Ref<rt::Function> fn;
    // The child compared is the one moved: the comparison may change the array.
    rt::Dynamic child;
    // The size is read afresh at each step because a comparison may change it. Removing from [1,
    // 2, 4, 5] sinks 5: 2 moves to slot 0 and 5 lands in slot 1, giving [2, 5, 4].
    const size_t at = HeapOrder::sink(
        [&] { return arr->items.size(); },
        [&](size_t a, size_t b) { return less(fn, slot(*arr, a), slot(*arr, b)); },
        [&](size_t c) {
            child = slot(*arr, c);
            return less(fn, child, x);
        },
        [&](size_t, size_t to) { slot(*arr, to) = std::move(child); });
    slot(*arr, at) = std::move(x);
    return top;
}

bool Heap::isEmpty() {
    return rt::checkNotNull(array.get())->items.empty();
}

int32_t Heap::size() {
    return static_cast<int32_t>(rt::checkNotNull(array.get())->items.size());
}

// Indexes follow the array, not the leaving order; only index 0 has a fixed meaning, the head. An
// index out of range gives null.
rt::Dynamic Heap::getUnordered(int32_t i) {
    const auto& items = rt::checkNotNull(array.get())->items;
    if (i < 0 || static_cast<size_t>(i) >= items.size()) return {};
    return items[static_cast<size_t>(i)];
}

// Walks the entries in array order, which is not the order in which remove returns them.
rt::Dynamic Heap::iterator() {
    rt::registerClass<rt::ArrayIterator>();
    return rt::Dynamic(rt::make<rt::ArrayIterator>(rt::Ref<rt::ArrayBase>(rt::checkNotNull(array.get())), false));
}

void Heap::reflect(rt::ClassBuilder<Heap>& c) {
    c.name("com.brellwick.quonda.common.Heap")
        .ctor<rt::Dynamic>()
        .field("array", &Heap::array)
        .functionField("lessThan", &Heap::lessThan)
        .method("head", &Heap::head)
        .method("insert", &Heap::insert)
        .method("remove", &Heap::remove)
        .method("isEmpty", &Heap::isEmpty)
        .method("size", &Heap::size)
        .method("getUnordered", &Heap::getUnordered)
        .method("iterator", &Heap::iterator);
}

}  // namespace quonda::common
