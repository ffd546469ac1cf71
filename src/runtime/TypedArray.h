#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "runtime/ArrayBase.h"
#include "runtime/ScriptMemory.h"
#include "runtime/Uint16Cells.h"

namespace rt {

// Fixed-length typed storage that scripts see as an array; reads outside it give null and
// writes outside it are ignored. Each element type says how a value goes in and comes out.
template <class T, class Store = std::vector<T>>
class TypedArray : public ArrayBase {
public:
    // A length a script gives is charged to the script memory before the storage is made.
    explicit TypedArray(int32_t length = 0) : data(chargedLength(length)), charged_(data.size() * sizeof(T)) {}
    explicit TypedArray(Store cells) : data(std::move(cells)) {}
    ~TypedArray() override { ScriptMemory::credit(charged_); }
    Store data;

    int32_t length() const override { return static_cast<int32_t>(data.size()); }
    const BuiltinTable* builtins() const override;

protected:
    bool holds(int32_t index) const { return index >= 0 && index < length(); }

private:
    static size_t chargedLength(int32_t length) {
        const size_t n = length > 0 ? static_cast<size_t>(length) : 0;
        ScriptMemory::charge(n * sizeof(T));
        return n;
    }
    size_t charged_ = 0;
};

class Float32Array final : public TypedArray<float> {
public:
    using TypedArray::TypedArray;
    Dynamic get(int32_t index) const override;
    void set(int32_t index, const Dynamic& value) override;
};

// Elements read as Int with the same 32 bits.
class Uint32Array final : public TypedArray<uint32_t> {
public:
    using TypedArray::TypedArray;
    Dynamic get(int32_t index) const override;
    void set(int32_t index, const Dynamic& value) override;
};

// 16-bit cells (voxel materials, ground words): elements read as Int 0..65535 and a
// write keeps the low 16 bits of the Int. A chunk's arrays keep their cells in a pooled
// block, which stays the array's for as long as anything holds the array.
class Uint16Array final : public TypedArray<uint16_t, Uint16Cells> {
public:
    using TypedArray::TypedArray;
    Uint16Array(CellPool& pool, CellFill fill) : TypedArray(Uint16Cells(pool, fill)) {}
    Dynamic get(int32_t index) const override;
    void set(int32_t index, const Dynamic& value) override;
};

// Double-precision numbers in one fixed block (scratch stores read in inner loops).
class Float64Array final : public TypedArray<double> {
public:
    using TypedArray::TypedArray;
    Dynamic get(int32_t index) const override;
    void set(int32_t index, const Dynamic& value) override;
};

extern template class TypedArray<float>;
extern template class TypedArray<uint32_t>;
extern template class TypedArray<uint16_t, Uint16Cells>;
extern template class TypedArray<double>;

}  // namespace rt
