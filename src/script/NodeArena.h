#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace script {

// Storage for the nodes of one prepared tree: made in blocks that grow with the tree and
// freed together with it, instead of one allocation per node. Addresses stay valid for the
// arena's life.
template <class T>
class NodeArena {
public:
    // A new value-initialised T.
    T* make() {
        if (used_ == capacity_) grow();
        return &blocks_.back()[used_++];
    }

private:
    // Small trees (an attribute's expression) stay small; large ones take few blocks.
    static constexpr size_t kFirstBlock = 8;
    static constexpr size_t kLargestBlock = 1024;

    void grow() {
        capacity_ = blocks_.empty() ? kFirstBlock : std::min(capacity_ * 2, kLargestBlock);
        blocks_.push_back(std::make_unique<T[]>(capacity_));
        used_ = 0;
    }

    std::vector<std::unique_ptr<T[]>> blocks_;
    size_t used_ = 0;
    size_t capacity_ = 0;
};

}  // namespace script
