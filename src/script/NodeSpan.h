#pragma once

#include <cstddef>
#include <cstdint>

namespace script {

// A fixed list inside a prepared tree (statements, arguments, parameters, switch cases):
// its items sit in the tree's arena (NodeArena::makeArray), so the list is two words and no
// allocation of its own, and it goes with the tree.
template <class T>
class NodeSpan {
public:
    NodeSpan() noexcept = default;
    NodeSpan(T* data, size_t size) noexcept : data_(data), size_(static_cast<uint32_t>(size)) {}

    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    T* data() const noexcept { return data_; }
    T& operator[](size_t i) const noexcept { return data_[i]; }
    T& front() const noexcept { return data_[0]; }
    T& back() const noexcept { return data_[size_ - 1]; }
    T* begin() const noexcept { return data_; }
    T* end() const noexcept { return data_ + size_; }

private:
    T* data_ = nullptr;
    uint32_t size_ = 0;
};

}  // namespace script
