#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "script/NodeSpan.h"

namespace script {

// Storage for the nodes of one prepared tree: made in blocks that grow with the tree and
// freed together with it, instead of one allocation per node. Addresses stay valid for the
// arena's life.
template <class T>
class NodeArena {
public:
    // A new value-initialised T.
    T* make() { return makeArray(1).data(); }

    // n new value-initialised Ts next to each other; an empty list for 0.
    NodeSpan<T> makeArray(size_t n) {
        if (n == 0) return {};
        if (capacity_ - used_ < n) grow(n);
        T* first = &blocks_.back()[used_];
        used_ += n;
        return NodeSpan<T>(first, n);
    }

private:
    // Small trees (an attribute's expression) stay small; large ones take few blocks.
    static constexpr size_t kFirstBlock = 8;
    static constexpr size_t kLargestBlock = 1024;

    // A block with room for at least n more.
    void grow(size_t n) {
        capacity_ = blocks_.empty() ? kFirstBlock : std::min(capacity_ * 2, kLargestBlock);
        capacity_ = std::max(capacity_, n);
        blocks_.push_back(std::make_unique<T[]>(capacity_));
        used_ = 0;
    }

    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t used_ = 0;
    size_t capacity_ = 0;
};

}  // namespace script
