/*
 * Implements the growable script array: element access for native code, and the built-in methods
 * that scripts call, listed in one table at the end. Each method receives the array as self with
 * its arguments and works directly on the items vector. Calls into script code, through callbacks
 * or toString, can change that same vector midway, so the methods either work on a copy or hold
 * the element and check the size again. Methods that add elements reserve the room first.
 */
#include "runtime/ArrayObj.h"

#include <algorithm>
#include <utility>

#include "runtime/ArrayIterator.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/ScriptMemory.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"

namespace rt {

Dynamic ArrayObj::get(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= items.size()) return Dynamic();
    return items[static_cast<size_t>(index)];
}

void ArrayObj::set(int32_t index, const Dynamic& value) {
    // A negative index is ignored, while one past the end grows the array with nulls: setting
    // index 4 of a 2-element array makes its length 5.
    if (index < 0) return;
    auto i = static_cast<size_t>(index);
    if (i >= items.size()) {
        // The value may be one of our own elements, which growing would move away.
        Dynamic held = value;
        reserve(i + 1);
        items.resize(i + 1);
        items[i] = std::move(held);
        return;
    }
    items[i] = value;
}

void ArrayObj::traverse(Tracer& t) {
    for (Dynamic& v : items) t(v);
}

void ArrayObj::clearReferences() {
    items.clear();
}

Ref<ArrayObj> makeArray(std::vector<Dynamic> items) {
    return make<ArrayObj>(std::move(items));
}

Ref<ArrayObj> makeNullArray(int32_t length) {
    auto a = make<ArrayObj>();
    // A negative length gives an empty array instead of wrapping to a huge size.
    const size_t n = length > 0 ? static_cast<size_t>(length) : 0;
    a->reserve(n);
    a->items.resize(n);
    return a;
}

namespace {
namespace m {

// The cast is unchecked: self must be an ArrayObj, which holds for methods reached through its own
// table.
ArrayObj& array(const Dynamic& self) {
    return *static_cast<ArrayObj*>(self.asObject());
}

std::vector<Dynamic>& items(const Dynamic& self) {
    return array(self).items;
}

// The elements of self, with room for more elements charged first.
std::vector<Dynamic>& growing(const Dynamic& self, size_t more) {
    ArrayObj& a = array(self);
    a.reserve(a.items.size() + more);
    return a.items;
}

int32_t size(const std::vector<Dynamic>& v) {
    return static_cast<int32_t>(v.size());
}

// A position counted from the end when negative, then kept within 0..n.
int32_t position(int32_t pos, int32_t n) {
    // With n = 5, -2 becomes 3, -9 becomes 0 and 7 becomes 5. The result may equal n, which is
    // valid for inserting but not for reading.
    if (pos < 0) pos = std::max(0, n + pos);
    return std::min(pos, n);
}

// Equality with true, not mere presence, decides.
bool truthy(const Dynamic& v) {
    return dynamicEquals(v, Dynamic(true));
}

// Tells a null argument from one of the wrong type, each with its own error.
ArrayObj& arrayArg(Args a, size_t i) {
    const Dynamic& v = argOr(a, i);
    if (v.isNull()) nullObjectReference();
    auto* arr = v.as<ArrayObj>();
    if (!arr) invalidCast();
    return *arr;
}

Dynamic length(const Dynamic& self, Args) {
    return Dynamic(size(items(self)));
}

Dynamic concat(const Dynamic& self, Args a) {
    // Self is copied before the other array is read, so joining an array to itself works: [1,2]
    // gives [1,2,1,2].
    std::vector<Dynamic> out = items(self);
    const std::vector<Dynamic>& other = arrayArg(a, 0).items;
    out.insert(out.end(), other.begin(), other.end());
    return Dynamic(makeArray(std::move(out)));
}

Dynamic insert(const Dynamic& self, Args a) {
    auto& v = growing(self, 1);
    int32_t pos = position(toInt(argOr(a, 0)), size(v));
    // A position past the end appends, since position limits it to the size.
    v.insert(v.begin() + pos, argOr(a, 1));
    return Dynamic();
}

Dynamic copy(const Dynamic& self, Args) {
    return Dynamic(makeArray(items(self)));
}

Dynamic iterator(const Dynamic& self, Args) {
    // Registers the iterator's class before an instance reaches a script.
    registerClass<ArrayIterator>();
    return Dynamic(make<ArrayIterator>(self.asRef<ArrayBase>(), false));
}

Dynamic keyValueIterator(const Dynamic& self, Args) {
    registerClass<ArrayIterator>();
    return Dynamic(make<ArrayIterator>(self.asRef<ArrayBase>(), true));
}

Dynamic join(const Dynamic& self, Args a) {
    // The separator is converted before the elements are copied, so changes made by its own
    // toString are included.
    String sep = toText(argOr(a, 0));
    std::vector<Dynamic> v = items(self);  // texts may run script code that changes the array
    std::string s;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) ScriptMemory::append(s, sep.view());
        ScriptMemory::append(s, toText(v[i]).view());
    }
    return Dynamic(String(s));
}

Dynamic pop(const Dynamic& self, Args) {
    auto& v = items(self);
    if (v.empty()) return Dynamic();
    // Moved out before the slot is removed, so the value outlives it.
    Dynamic last = std::move(v.back());
    v.pop_back();
    return last;
}

Dynamic push(const Dynamic& self, Args a) {
    auto& v = growing(self, 1);
    v.push_back(argOr(a, 0));
    // Returns the new length.
    return Dynamic(size(v));
}

// Comparing an element with a text may run the element's toString, which may change the
// array: every comparison holds its element and every step checks the current length.
bool matchesAt(const std::vector<Dynamic>& v, int32_t i, const Dynamic& x) {
    if (i < 0 || i >= size(v)) return false;
    // A copy, not a reference: if the comparison changes the array, the element must stay alive
    // until it ends.
    const Dynamic element = v[static_cast<size_t>(i)];
    return dynamicEquals(element, x);
}

int32_t find(const std::vector<Dynamic>& v, const Dynamic& x, int32_t from) {
    // The size is read on every pass, so the search ends early if a comparison shortens the array.
    // from must not be negative for a full search, as matchesAt rejects such positions.
    for (int32_t i = from; i < size(v); ++i)
        if (matchesAt(v, i, x)) return i;
    return -1;
}

Dynamic contains(const Dynamic& self, Args a) {
    return Dynamic(find(items(self), argOr(a, 0), 0) >= 0);
}

Dynamic remove(const Dynamic& self, Args a) {
    auto& v = items(self);
    int32_t i = find(v, argOr(a, 0), 0);
    // The match's own toString may have shortened the array past it.
    if (i < 0 || i >= size(v)) return Dynamic(false);
    v.erase(v.begin() + i);
    return Dynamic(true);
}

Dynamic removeAt(const Dynamic& self, Args a) {
    auto& v = items(self);
    int32_t i = toInt(argOr(a, 0));
    // Negative positions are refused here, not counted from the end as in insert or splice.
    if (i < 0 || i >= size(v)) return Dynamic(false);
    v.erase(v.begin() + i);
    return Dynamic(true);
}

Dynamic indexOf(const Dynamic& self, Args a) {
    auto& v = items(self);
    // A null start means 0, and a negative one counts from the end.
    int32_t from = argOr(a, 1).isNull() ? 0 : position(toInt(argOr(a, 1)), size(v));
    return Dynamic(find(v, argOr(a, 0), from));
}

Dynamic lastIndexOf(const Dynamic& self, Args a) {
    auto& v = items(self);
    int32_t n = size(v);
    int32_t from = n - 1;
    if (!argOr(a, 1).isNull()) {
        from = toInt(argOr(a, 1));
        // With 5 elements, -1 starts at 4, while -7 becomes -2, so the loop does not run and the
        // result is -1. position would not do here, as it would turn -7 into 0 and test the first
        // element.
        if (from < 0) from += n;
        from = std::min(from, n - 1);
    }
    // If a comparison shortens the array, matchesAt rejects positions past the new end and the
    // search goes on downwards.
    for (int32_t i = from; i >= 0; --i)
        if (matchesAt(v, i, argOr(a, 0))) return Dynamic(i);
    return Dynamic(-1);
}

Dynamic reverse(const Dynamic& self, Args) {
    auto& v = items(self);
    std::reverse(v.begin(), v.end());
    return Dynamic();
}

Dynamic shift(const Dynamic& self, Args) {
    auto& v = items(self);
    if (v.empty()) return Dynamic();
    Dynamic first = std::move(v.front());
    // The remaining elements all move down by one, so the cost grows with the length.
    v.erase(v.begin());
    return first;
}

Dynamic splice(const Dynamic& self, Args a) {
    auto& v = items(self);
    int32_t n = size(v);
    int32_t pos = position(toInt(argOr(a, 0)), n);
    int32_t count = toInt(argOr(a, 1));
    std::vector<Dynamic> removed;
    // A zero or negative count removes nothing and returns an empty array.
    if (count > 0) {
        // Limits the count to what is left: with 5 elements, position -2 becomes 3 and a count of
        // 9 becomes 2. This also keeps pos + count from overflowing.
        count = std::min(count, n - pos);
        removed.assign(v.begin() + pos, v.begin() + pos + count);
        v.erase(v.begin() + pos, v.begin() + pos + count);
    }
    return Dynamic(makeArray(std::move(removed)));
}

Dynamic slice(const Dynamic& self, Args a) {
    auto& v = items(self);
    int32_t n = size(v);
    int32_t pos = position(toInt(argOr(a, 0)), n);
    // The end is exclusive and may count from the back: from 1 to -1 on 4 elements takes positions
    // 1 and 2.
    int32_t end = argOr(a, 1).isNull() ? n : position(toInt(argOr(a, 1)), n);
    if (pos >= end) return Dynamic(makeArray());
    return Dynamic(makeArray(std::vector<Dynamic>(v.begin() + pos, v.begin() + end)));
}

// Merge sort on a copy: a script comparator may be inconsistent or change the array, and
// neither may break the sort's memory safety.
void mergeSort(std::vector<Dynamic>& v, const Dynamic& f) {
    std::vector<Dynamic> buf(v.size());
    // Merges neighbouring runs of width 1, 2, 4 and so on: [3,1,2] becomes [1,3,2] after the first
    // pass and [1,2,3] after the second. The indices depend only on the sizes, so an odd
    // comparator result can give a wrong order but not an index out of range.
    for (size_t width = 1; width < v.size(); width *= 2) {
        for (size_t lo = 0; lo < v.size(); lo += 2 * width) {
            // Both bounds are held to the size; a last run without a partner has mid == hi and is
            // just copied.
            size_t mid = std::min(lo + width, v.size()), hi = std::min(lo + 2 * width, v.size());
            size_t i = lo, j = mid, k = lo;
            while (i < mid && j < hi) {
                // The right element goes first only when it compares strictly less, so equal
                // elements keep their order.
                bool takeRight = toInt(call(f, {v[j], v[i]})) < 0;
                buf[k++] = takeRight ? v[j++] : v[i++];
            }
            while (i < mid) buf[k++] = v[i++];
            while (j < hi) buf[k++] = v[j++];
        }
        // The merged pass becomes the input of the next one, and the old storage becomes the
        // buffer.
        v.swap(buf);
    }
}

Dynamic sort(const Dynamic& self, Args a) {
    std::vector<Dynamic> v = items(self);
    mergeSort(v, argOr(a, 0));
    // Replaces the contents as a whole, so changes the comparator made to the array are lost.
    items(self) = std::move(v);
    return Dynamic();
}

Dynamic toString(const Dynamic& self, Args) {
    return Dynamic(toText(self));
}

Dynamic unshift(const Dynamic& self, Args a) {
    // Reserving comes first, because the insertion grows the vector.
    auto& v = growing(self, 1);
    v.insert(v.begin(), argOr(a, 0));
    return Dynamic();
}

Dynamic filter(const Dynamic& self, Args a) {
    auto& v = items(self);
    std::vector<Dynamic> out;
    // The size is read on each pass, so elements the callback appends are tested too, and a
    // shortened array ends the loop.
    for (size_t i = 0; i < v.size(); ++i) {
        // Held by value, because the callback may remove the element or make the vector
        // reallocate.
        Dynamic x = v[i];
        if (truthy(call(argOr(a, 0), {x}))) out.push_back(std::move(x));
    }
    return Dynamic(makeArray(std::move(out)));
}

Dynamic map(const Dynamic& self, Args a) {
    auto& v = items(self);
    std::vector<Dynamic> out;
    for (size_t i = 0; i < v.size(); ++i) {
        Dynamic x = v[i];
        // The callback runs on a held copy, and its results go to a separate vector, so the source
        // is changed only by what the callback itself does.
        out.push_back(call(argOr(a, 0), {x}));
    }
    return Dynamic(makeArray(std::move(out)));
}

Dynamic resize(const Dynamic& self, Args a) {
    // A negative size empties the array; growing fills the new places with null.
    const auto n = static_cast<size_t>(std::max(0, toInt(argOr(a, 0))));
    array(self).reserve(n);
    items(self).resize(n);
    return Dynamic();
}

}  // namespace m
}  // namespace

const BuiltinTable* ArrayObj::builtins() const {
    // Built once and shared by all arrays. The number in each row matches how many arguments the
    // method reads, so both must change together.
    static const BuiltinTable table{
        {"length", true, 0, m::length},      {"concat", false, 1, m::concat},
        {"insert", false, 2, m::insert},     {"copy", false, 0, m::copy},
        {"iterator", false, 0, m::iterator}, {"keyValueIterator", false, 0, m::keyValueIterator},
        {"join", false, 1, m::join},         {"pop", false, 0, m::pop},
        {"push", false, 1, m::push},         {"contains", false, 1, m::contains},
        {"remove", false, 1, m::remove},     {"removeAt", false, 1, m::removeAt},
        {"indexOf", false, 2, m::indexOf},   {"lastIndexOf", false, 2, m::lastIndexOf},
        {"reverse", false, 0, m::reverse},   {"shift", false, 0, m::shift},
        {"splice", false, 2, m::splice},     {"slice", false, 2, m::slice},
        {"sort", false, 1, m::sort},         {"toString", false, 0, m::toString},
        {"unshift", false, 1, m::unshift},   {"filter", false, 1, m::filter},
        {"map", false, 1, m::map},           {"resize", false, 1, m::resize},
    };
    return &table;
}

}  // namespace rt
