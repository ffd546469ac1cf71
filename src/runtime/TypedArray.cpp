/*
 * Converts elements between typed storage and Dynamic for four array types and gives scripts their
 * shared built-in members. Each get and set asks holds first, so a write outside the array ends
 * before its value is converted. What a write keeps is settled by toNumber or toInt, then by the
 * width of the cell. The members work through ArrayBase alone, which lets one table serve every
 * instantiation.
 */
#include "runtime/TypedArray.h"

#include "runtime/ArrayIterator.h"
#include "runtime/Builtin.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Float32.h"
#include "runtime/Values.h"

namespace rt {

Dynamic Float32Array::get(int32_t index) const {
    if (!holds(index)) return Dynamic();
    return Dynamic::number(static_cast<double>(data[static_cast<size_t>(index)]));
}

void Float32Array::set(int32_t index, const Dynamic& value) {
    if (!holds(index)) return;
    data[static_cast<size_t>(index)] = toFloat32(toNumber(value));
}

Dynamic Uint32Array::get(int32_t index) const {
    if (!holds(index)) return Dynamic();
    return Dynamic::fromInt(data[static_cast<size_t>(index)]);
}

void Uint32Array::set(int32_t index, const Dynamic& value) {
    if (!holds(index)) return;
    // -1 is stored as 4294967295; the Float 3000000000.0 lies outside Int, so toInt gives
    // -2147483648 and the cell holds 2147483648.
    data[static_cast<size_t>(index)] = static_cast<uint32_t>(toInt(value));
}

Dynamic Uint16Array::get(int32_t index) const {
    if (!holds(index)) return Dynamic();
    return Dynamic(static_cast<int32_t>(data[static_cast<size_t>(index)]));
}

void Uint16Array::set(int32_t index, const Dynamic& value) {
    if (!holds(index)) return;
    // 70000 keeps 70000 - 65536 = 4464, and -1 becomes 65535.
    data[static_cast<size_t>(index)] = static_cast<uint16_t>(static_cast<uint32_t>(toInt(value)));
}

Dynamic Float64Array::get(int32_t index) const {
    if (!holds(index)) return Dynamic();
    return Dynamic::number(data[static_cast<size_t>(index)]);
}

void Float64Array::set(int32_t index, const Dynamic& value) {
    if (!holds(index)) return;
    data[static_cast<size_t>(index)] = toNumber(value);
}

namespace {
namespace typed {

Dynamic length(const Dynamic& self, Args) {
    // The cast is unchecked: self must be an ArrayBase.
    return Dynamic(static_cast<ArrayBase*>(self.asObject())->length());
}

Dynamic iterator(const Dynamic& self, Args) {
    registerClass<ArrayIterator>();
    return Dynamic(make<ArrayIterator>(self.asRef<ArrayBase>(), false));
}

const BuiltinTable& typedMembers() {
    static const BuiltinTable table{
        {"length", true, 0, typed::length},
        {"iterator", false, 0, typed::iterator},
    };
    return table;
}

}  // namespace typed
}  // namespace

template <class T, class Store>
const BuiltinTable* TypedArray<T, Store>::builtins() const {
    return &typed::typedMembers();
}

// The header declares these instantiations extern and builtins() is defined here, so another
// element type needs a line in both places.
template class TypedArray<float>;
template class TypedArray<uint32_t>;
template class TypedArray<uint16_t, Uint16Cells>;
template class TypedArray<double>;

}  // namespace rt
