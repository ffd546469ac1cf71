#pragma once

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace script {

// Under the address sanitizer kept storage is out of bounds until it is used again, so a read
// of an ended object is still caught.
inline void poisonSpare([[maybe_unused]] const void* p, [[maybe_unused]] size_t size) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(p, size);
#endif
}
inline void unpoisonSpare([[maybe_unused]] const void* p, [[maybe_unused]] size_t size) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(p, size);
#endif
}

// Storage blocks of one size that ended objects of a class leave to the next ones: objects
// made and dropped pass after pass then allocate nothing. A few are enough for that.
template <size_t Size, size_t Most = 16>
class SpareBlocks {
public:
    SpareBlocks() = default;
    SpareBlocks(const SpareBlocks&) = delete;
    SpareBlocks& operator=(const SpareBlocks&) = delete;
    ~SpareBlocks() {
        while (void* p = take()) ::operator delete(p);  // the unsized form: not every compiler declares the sized one
    }

    // A kept block, or null when none is.
    void* take() noexcept {
        if (count_ == 0) return nullptr;
        void* p = blocks_[--count_];
        unpoisonSpare(p, Size);
        return p;
    }
    // Keeps the block p of an ended object; false (nothing kept) when there are enough.
    bool keep(void* p) noexcept {
        if (count_ == Most) return false;
        poisonSpare(p, Size);
        blocks_[count_++] = p;
        return true;
    }

private:
    void* blocks_[Most];
    size_t count_ = 0;
};

}  // namespace script
