#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace script {

// Memory for the nodes of one large parse: each node (with its reference count) is cut from
// 64 KiB blocks instead of being allocated on its own, which saves the allocator's per-node
// overhead and most of the time spent making and freeing them. A block counts the nodes
// still alive in it and goes when the last of them goes, on whatever thread that happens;
// a block's address is a multiple of its size, so a node finds its block without storing it.
//
// Small parses (an attribute's expression) keep ordinary allocations: a tree that outlives
// its neighbours would otherwise hold a whole block.
class ExprPool {
public:
    static constexpr size_t kBlockSize = size_t{1} << 16;

    ExprPool() = default;
    ~ExprPool() { stop(); }
    ExprPool(const ExprPool&) = delete;
    ExprPool& operator=(const ExprPool&) = delete;

    // Nodes made from now on come from blocks (start) or from the ordinary allocator (stop).
    void start() { active_ = true; }
    void stop();
    bool active() const noexcept { return active_; }

    // A new node, from a block while the pool is active.
    template <class T>
    std::shared_ptr<T> make() {
        if (!active_) return std::make_shared<T>();
        Filling filling(this);
        return std::allocate_shared<T>(Allocator<T>{});
    }

private:
    struct Block {
        std::atomic<uint32_t> live{1};  // nodes in it, and one for the pool while it fills it
    };

    // The pool that the allocations of the current make() come from.
    class Filling {
    public:
        explicit Filling(ExprPool* p) : previous_(current_) { current_ = p; }
        ~Filling() { current_ = previous_; }
        Filling(const Filling&) = delete;
        Filling& operator=(const Filling&) = delete;

    private:
        ExprPool* previous_;
    };

    // Stateless, so that it adds nothing to each node's reference count record.
    template <class T>
    struct Allocator {
        using value_type = T;
        Allocator() = default;
        template <class U>
        Allocator(const Allocator<U>&) noexcept {}
        T* allocate(size_t n) { return static_cast<T*>(current_->take(n * sizeof(T), alignof(T))); }
        void deallocate(T* p, size_t) noexcept { release(p); }
        template <class U>
        bool operator==(const Allocator<U>&) const noexcept {
            return true;
        }
    };

    void* take(size_t size, size_t align);
    void nextBlock();
    static void release(void* p) noexcept;
    static void drop(Block* b) noexcept;

    static thread_local ExprPool* current_;
    bool active_ = false;
    Block* block_ = nullptr;
    size_t used_ = 0;
};

}  // namespace script
