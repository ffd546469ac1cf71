/*
 * Owns one fixed-length block of cells, taken from the heap or from a CellPool, with pool_ alone
 * telling the destructor which of the two gets it back.
 */
#include "runtime/Uint16Cells.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "runtime/CellPool.h"

namespace rt {

Uint16Cells::Uint16Cells(size_t n) : cells_(n ? new uint16_t[n]() : nullptr), size_(n) {}

Uint16Cells::Uint16Cells(CellPool& pool, CellFill fill)
    : cells_(static_cast<uint16_t*>(pool.take())), size_(pool.blockBytes() / sizeof(uint16_t)), pool_(&pool) {
    if (fill == CellFill::Zeros) std::memset(cells_, 0, pool.blockBytes());
}

Uint16Cells::Uint16Cells(Uint16Cells&& other) noexcept : cells_(other.cells_), size_(other.size_), pool_(other.pool_) {
    // The emptied source then reaches delete[] on null, which does nothing, so the block is
    // released once.
    other.cells_ = nullptr;
    other.size_ = 0;
    other.pool_ = nullptr;
}

Uint16Cells::~Uint16Cells() {
    if (pool_)
        pool_->give(cells_);
    else
        delete[] cells_;
}

void Uint16Cells::fill(uint16_t v) noexcept {
    std::fill(begin(), end(), v);
}

void Uint16Cells::assign(size_t n, uint16_t v) {
    // Checked before any write, so a wrong length leaves the cells unchanged.
    if (n != size_) throw std::length_error("Uint16Cells have a fixed length");
    fill(v);
}

Uint16Cells& Uint16Cells::operator=(std::initializer_list<uint16_t> values) {
    // A longer list would otherwise be copied past the block's end.
    if (values.size() != size_) throw std::length_error("Uint16Cells have a fixed length");
    std::copy(values.begin(), values.end(), cells_);
    return *this;
}

}  // namespace rt
