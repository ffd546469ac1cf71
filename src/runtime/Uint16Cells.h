#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace rt {

class CellPool;

// How a pooled block starts: zeroed, or as it is, for a taker that writes every cell before
// anything reads one (a block read from a record).
enum class CellFill : uint8_t { Zeros, Unset };

// The fixed-length storage of a Uint16Array: its own zeroed heap block, or one block of a
// CellPool (as many cells as the block holds), given back when the array goes.
class Uint16Cells {
public:
    explicit Uint16Cells(size_t n = 0);
    Uint16Cells(CellPool& pool, CellFill fill);
    Uint16Cells(Uint16Cells&& other) noexcept;
    Uint16Cells(const Uint16Cells&) = delete;
    Uint16Cells& operator=(const Uint16Cells&) = delete;
    Uint16Cells& operator=(Uint16Cells&&) = delete;
    ~Uint16Cells();

    uint16_t* data() noexcept { return cells_; }
    const uint16_t* data() const noexcept { return cells_; }
    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    uint16_t& operator[](size_t i) noexcept { return cells_[i]; }
    const uint16_t& operator[](size_t i) const noexcept { return cells_[i]; }
    uint16_t* begin() noexcept { return cells_; }
    uint16_t* end() noexcept { return cells_ + size_; }
    const uint16_t* begin() const noexcept { return cells_; }
    const uint16_t* end() const noexcept { return cells_ + size_; }

    // Every cell set to v (the length is fixed).
    void fill(uint16_t v) noexcept;
    // As a vector's assign and list assignment, for the length the cells have; another
    // length throws std::length_error.
    void assign(size_t n, uint16_t v);
    Uint16Cells& operator=(std::initializer_list<uint16_t> values);

private:
    uint16_t* cells_ = nullptr;
    size_t size_ = 0;
    CellPool* pool_ = nullptr;  // null: cells_ is this storage's own heap block
};

}  // namespace rt
