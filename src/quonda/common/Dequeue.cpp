/*
 * Keeps elements in a circular array between head, the slot of the first element, and tail, the
 * slot after the last one. An insertion at either end writes a slot, moves one index and doubles
 * the array when the two indices meet, so equal indices stand for an empty queue. Reads,
 * replacement and searches by position count from the front by adding head.
 */
#include "quonda/common/Dequeue.h"

#include <vector>

#include "quonda/common/DequeueIterator.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::common {

Dequeue::Dequeue() : array(createArray(8)) {}

int32_t Dequeue::mask() const {
    // The result works as a mask only while the length is a power of two: 8 slots give 7, binary
    // 111.
    return static_cast<int32_t>(rt::checkNotNull(array.get())->items.size()) - 1;
}

// Every access is masked, so fields rewritten by name can misplace elements but never
// reach outside the array.
rt::Dynamic& Dequeue::slot(int32_t index) {
    auto& items = rt::checkNotNull(array.get())->items;
    if (items.empty()) rt::throwError("Dequeue: the array has no slots");
    return items[static_cast<size_t>(index & mask())];
}

// Comparing with a text may run an element's own toString, which may grow the ring and
// replace the array: compare a held copy, never a reference into the array.
bool Dequeue::matches(int32_t position, const rt::Dynamic& e) {
    const rt::Dynamic element = slot(rt::wrapAdd(head, position));
    return rt::dynamicEquals(element, e);
}

void Dequeue::addFirst(const rt::Dynamic& e) {
    // Stepping back from slot 0 wraps to the end: -1 & 7 is 7.
    head = rt::wrapSub(head, 1) & mask();
    slot(head) = e;
    if (head == tail) doubleCapacity();
}

void Dequeue::addLast(const rt::Dynamic& e) {
    slot(tail) = e;
    tail = rt::wrapAdd(tail, 1) & mask();
    // A full ring would look empty, so it grows at once; 8 slots hold at most 7 elements between
    // calls.
    if (tail == head) doubleCapacity();
}

rt::Dynamic Dequeue::removeFirst() {
    if (head == tail) return {};
    rt::Dynamic e = std::move(slot(head));
    slot(head) = rt::Dynamic();
    head = rt::wrapAdd(head, 1) & mask();
    return e;
}

rt::Dynamic Dequeue::removeLast() {
    if (head == tail) return {};
    tail = rt::wrapSub(tail, 1) & mask();
    rt::Dynamic e = std::move(slot(tail));
    slot(tail) = rt::Dynamic();
    return e;
}

rt::Dynamic Dequeue::getFirst() {
    return slot(head);
}

rt::Dynamic Dequeue::getLast() {
    return slot(rt::wrapSub(tail, 1));
}

// The position is not checked against size: with 8 slots and head 6, position 3 reads slot 1.
rt::Dynamic Dequeue::get(int32_t i) {
    return slot(rt::wrapAdd(head, i));
}

void Dequeue::set(int32_t i, const rt::Dynamic& e) {
    slot(rt::wrapAdd(head, i)) = e;
}

int32_t Dequeue::indexOf(const rt::Dynamic& e) {
    int32_t n = size();
    for (int32_t p = 0; p < n; ++p)
        if (matches(p, e)) return p;
    return -1;
}

// Removes the first match only, shifting later elements one place forward; removeLast then drops
// the leftover copy at the end. Removing B from A B C B leaves A C B.
void Dequeue::remove(const rt::Dynamic& e) {
    int32_t n = size();
    int32_t found = -1;
    for (int32_t p = 0; p < n; ++p) {
        if (found == -1) {
            if (matches(p, e)) found = p;
        } else {
            slot(rt::wrapAdd(head, p - 1)) = slot(rt::wrapAdd(head, p));
        }
    }
    if (found != -1) removeLast();
}

int32_t Dequeue::size() const {
    // Masking also corrects a wrapped ring: with 8 slots, head 6 and tail 2, -4 & 7 gives 4.
    return rt::wrapSub(tail, head) & mask();
}

bool Dequeue::isEmpty() const {
    return head == tail;
}

void Dequeue::clear() {
    // Occupied slots are emptied first so the array keeps no hold on old elements; its capacity
    // stays.
    int32_t n = size();
    for (int32_t p = 0; p < n; ++p) slot(rt::wrapAdd(head, p)) = rt::Dynamic();
    head = 0;
    tail = 0;
}

// Expects a full ring, where head equals tail, and so copies every slot. With 8 slots and both at
// 3, slots 3 to 7 move to 0 to 4, slots 0 to 2 to 5 to 7, and tail becomes 8.
void Dequeue::doubleCapacity() {
    int32_t capacity = mask() + 1;
    rt::Ref<rt::ArrayObj> a = createArray(rt::wrapMul(capacity, 2));
    // Front part (head to the end of the old ring) first, then the part that had wrapped.
    for (int32_t k = 0; k < capacity; ++k) a->items[static_cast<size_t>(k)] = slot(rt::wrapAdd(head, k));
    head = 0;
    tail = capacity;
    // Replaced last, because slot and mask read the old array during the copy.
    array = a;
}

rt::Ref<rt::ArrayObj> Dequeue::createArray(int32_t n) const {
    return rt::makeNullArray(n);
}

rt::Ref<DequeueIterator> Dequeue::iterator() {
    return rt::make<DequeueIterator>(rt::Ref<Dequeue>(this));
}

void Dequeue::reflect(rt::ClassBuilder<Dequeue>& c) {
    c.name("com.brellwick.quonda.common.Dequeue")
        .ctor<>()
        .field("array", &Dequeue::array)
        .field("head", &Dequeue::head)
        .field("tail", &Dequeue::tail)
        .method("addFirst", &Dequeue::addFirst)
        .method("addLast", &Dequeue::addLast)
        .method("clear", &Dequeue::clear)
        .method("isEmpty", &Dequeue::isEmpty)
        .method("size", &Dequeue::size)
        .method("getFirst", &Dequeue::getFirst)
        .method("getLast", &Dequeue::getLast)
        .method("set", &Dequeue::set)
        .method("get", &Dequeue::get)
        .method("indexOf", &Dequeue::indexOf)
        .method("removeFirst", &Dequeue::removeFirst)
        .method("remove", &Dequeue::remove)
        .method("removeLast", &Dequeue::removeLast)
        .method("doubleCapacity", &Dequeue::doubleCapacity)
        .method("createArray", &Dequeue::createArray)
        .method("iterator", &Dequeue::iterator);
}

}  // namespace quonda::common
