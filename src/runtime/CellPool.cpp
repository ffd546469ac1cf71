#include "runtime/CellPool.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "runtime/SparePoison.h"

namespace rt {

namespace {

// A slab, its pages mapped in one call rather than a fault each. Not backed by huge pages: on
// machines short of free 2 MB runs the kernel compacts memory at the fault, and a load then
// takes ten times as long as with small pages.
void* mapSlab() {
    const size_t size = CellPool::kSlabBytes;
    void* slab = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (slab == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_POPULATE_WRITE
    madvise(slab, size, MADV_POPULATE_WRITE);  // a hint: refused, the pages come at first use
#endif
    return slab;
}

}  // namespace

CellPool::CellPool(size_t blockBytes) : blockBytes_(blockBytes) {
    if (blockBytes == 0 || blockBytes % 64 != 0 || blockBytes > kSlabBytes)
        throw std::invalid_argument("CellPool block size");
}

CellPool::~CellPool() {
    for (void* slab : slabs_) {
        unpoisonSpare(slab, kSlabBytes);  // the addresses may serve other storage next
        munmap(slab, kSlabBytes);
    }
}

void* CellPool::take() {
    std::lock_guard lock(mutex_);
    if (spare_.empty()) addSlab();
    void* block = spare_.back();
    spare_.pop_back();
    unpoisonSpare(block, blockBytes_);
    return block;
}

void CellPool::give(void* block) noexcept {
    if (!block) return;
    poisonSpare(block, blockBytes_);  // a read through an array that went is still caught
    std::lock_guard lock(mutex_);
    spare_.push_back(block);  // never grows: room was reserved with the block's slab
}

size_t CellPool::spareCount() const {
    std::lock_guard lock(mutex_);
    return spare_.size();
}

void CellPool::addSlab() {
    const size_t blocks = kSlabBytes / blockBytes_;
    // Blocks out plus blocks spare never exceed the blocks of all slabs: room for all of them.
    const size_t all = blocks_ + blocks;
    if (spare_.capacity() < all) spare_.reserve(std::max(all, 2 * spare_.capacity()));
    slabs_.reserve(slabs_.size() + 1);
    auto* slab = static_cast<unsigned char*>(mapSlab());
    slabs_.push_back(slab);
    blocks_ = all;
    // Handed out from the slab's start, so a few blocks touch few pages.
    for (size_t i = blocks; i-- > 0;) {
        void* block = slab + i * blockBytes_;
        poisonSpare(block, blockBytes_);
        spare_.push_back(block);
    }
}

}  // namespace rt
