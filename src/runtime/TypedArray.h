#pragma once

#include <cstdint>
#include <vector>

#include "runtime/ArrayBase.h"

namespace rt {

// Fixed-length typed storage that scripts see as an array; writes outside it are ignored.
class Float32Array final : public ArrayBase {
public:
    explicit Float32Array(int32_t length = 0) : data(length > 0 ? static_cast<size_t>(length) : 0) {}
    std::vector<float> data;

    int32_t length() const override { return static_cast<int32_t>(data.size()); }
    Dynamic get(int32_t index) const override;
    void set(int32_t index, const Dynamic& value) override;
    const BuiltinTable* builtins() const override;
};

class Uint32Array final : public ArrayBase {
public:
    explicit Uint32Array(int32_t length = 0) : data(length > 0 ? static_cast<size_t>(length) : 0) {}
    std::vector<uint32_t> data;

    int32_t length() const override { return static_cast<int32_t>(data.size()); }
    // Elements read as Int with the same 32 bits.
    Dynamic get(int32_t index) const override;
    void set(int32_t index, const Dynamic& value) override;
    const BuiltinTable* builtins() const override;
};

// 16-bit cells (voxel materials, ground words): elements read as Int 0..65535 and a
// write keeps the low 16 bits of the Int.
class Uint16Array final : public ArrayBase {
public:
    explicit Uint16Array(int32_t length = 0) : data(length > 0 ? static_cast<size_t>(length) : 0) {}
    std::vector<uint16_t> data;

    int32_t length() const override { return static_cast<int32_t>(data.size()); }
    Dynamic get(int32_t index) const override;
    void set(int32_t index, const Dynamic& value) override;
    const BuiltinTable* builtins() const override;
};

// Double-precision numbers in one fixed block (scratch stores read in inner loops).
class Float64Array final : public ArrayBase {
public:
    explicit Float64Array(int32_t length = 0) : data(length > 0 ? static_cast<size_t>(length) : 0) {}
    std::vector<double> data;

    int32_t length() const override { return static_cast<int32_t>(data.size()); }
    Dynamic get(int32_t index) const override;
    void set(int32_t index, const Dynamic& value) override;
    const BuiltinTable* builtins() const override;
};

}  // namespace rt
