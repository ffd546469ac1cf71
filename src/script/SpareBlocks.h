#pragma once

#include <cstddef>
#include <new>

#include "runtime/SparePoison.h"

namespace script {

using rt::poisonSpare;
using rt::unpoisonSpare;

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
