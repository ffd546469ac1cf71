#include "script/ExprPool.h"

#include <sys/mman.h>

#include <mutex>
#include <new>

#include "script/SpareBlocks.h"

namespace script {

namespace {

// Offset of the first node in a block, past its header.
constexpr size_t kHeaderSize = 16;

// A block-sized mapping whose address is a multiple of the block size: twice the size is
// mapped and the ends beyond the aligned block are given back.
void* mapAlignedBlock() {
    const size_t size = ExprPool::kBlockSize;
    void* raw = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t aligned = (start + size - 1) & ~(uintptr_t{size} - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const uintptr_t end = start + 2 * size;
    if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
#ifdef MADV_POPULATE_WRITE
    // The block is about to be filled: its pages in one call rather than a fault each.
    madvise(reinterpret_cast<void*>(aligned), size, MADV_POPULATE_WRITE);
#endif
    return reinterpret_cast<void*>(aligned);
}

// Blocks whose nodes have all gone, kept for the next blocks: a file parsed and handed over a
// statement at a time, whose nodes go about as fast as they come, then takes its blocks from
// these instead of mapping (and faulting in) new ones all along. Blocks go on any thread.
class SpareBlockList {
public:
    void* take() noexcept {
        std::lock_guard lock(mutex_);
        if (count_ == 0) return nullptr;
        void* block = blocks_[--count_];
        unpoisonSpare(block, ExprPool::kBlockSize);
        return block;
    }
    // False (nothing kept) when there are enough.
    bool keep(void* block) noexcept {
        std::lock_guard lock(mutex_);
        if (count_ == kMost) return false;
        poisonSpare(block, ExprPool::kBlockSize);  // a node read after it went is still caught
        blocks_[count_++] = block;
        return true;
    }

private:
    static constexpr size_t kMost = 8;
    std::mutex mutex_;
    void* blocks_[kMost] = {};
    size_t count_ = 0;
};

// Never destroyed: blocks may go while the program ends; the kept ones go with it.
SpareBlockList& spareBlocks() {
    static SpareBlockList* spares = new SpareBlockList();
    return *spares;
}

}  // namespace

thread_local ExprPool* ExprPool::current_ = nullptr;

void ExprPool::stop() {
    active_ = false;
    if (block_) drop(block_);
    block_ = nullptr;
    used_ = 0;
}

void* ExprPool::take(size_t size, size_t align) {
    size_t at = (used_ + align - 1) & ~(align - 1);
    if (!block_ || at + size > kBlockSize) {
        // Nodes are far smaller than a block; anything else is no node.
        if (size + kHeaderSize > kBlockSize) throw std::bad_alloc();
        nextBlock();
        at = (used_ + align - 1) & ~(align - 1);
    }
    block_->live.fetch_add(1, std::memory_order_relaxed);
    used_ = at + size;
    return reinterpret_cast<char*>(block_) + at;
}

void ExprPool::nextBlock() {
    void* memory = spareBlocks().take();
    Block* b = new (memory ? memory : mapAlignedBlock()) Block();
    if (block_) drop(block_);
    block_ = b;
    used_ = kHeaderSize;
}

void ExprPool::release(void* p) noexcept {
    const auto at = reinterpret_cast<uintptr_t>(p) & ~(uintptr_t{kBlockSize} - 1);
    drop(reinterpret_cast<Block*>(at));
}

void ExprPool::drop(Block* b) noexcept {
    // The last release sees every node's writes before the block goes.
    if (b->live.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    b->~Block();
    if (!spareBlocks().keep(b)) munmap(b, kBlockSize);
}

}  // namespace script
