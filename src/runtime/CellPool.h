#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace rt {

// Blocks of one size carved from 2 MB slabs that stay mapped for the life of the program.
// Storage that comes and goes in bulk (the cells of every chunk of an area, loaded, dropped
// and loaded again) then takes blocks whose pages are already there, where the general heap
// hands large runs back to the system on free and pays a page fault and a zeroing for each
// page again on the next load. Blocks are neither zeroed nor cleared: the taker sets them.
// Any thread may take and give.
class CellPool {
public:
    static constexpr size_t kSlabBytes = size_t{2} << 20;

    // blockBytes: a multiple of 64 up to a slab.
    explicit CellPool(size_t blockBytes);
    CellPool(const CellPool&) = delete;
    CellPool& operator=(const CellPool&) = delete;
    // Unmaps the slabs: only once every block is back. A pool that arrays held anywhere may
    // outlive is never destroyed (a leaked new), since such arrays may outlive every static.
    ~CellPool();

    size_t blockBytes() const noexcept { return blockBytes_; }
    // A block, from a new slab when none is spare; throws std::bad_alloc when none can be mapped.
    void* take();
    // Returns a block that take handed out.
    void give(void* block) noexcept;
    // Blocks waiting to be taken (for tests).
    size_t spareCount() const;

private:
    void addSlab();

    const size_t blockBytes_;
    mutable std::mutex mutex_;
    // Room for every block of every slab is reserved when a slab comes, so give never allocates.
    std::vector<void*> spare_;
    size_t blocks_ = 0;  // in all slabs
    std::vector<void*> slabs_;
};

}  // namespace rt
