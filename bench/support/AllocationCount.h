#pragma once

// Counts every heap allocation of the benchmark program, to show what a warm update or
// frame allocates. The header replaces the program's operator new and delete, so exactly one
// source file of a program includes it.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace benchsupport {

inline std::atomic<int64_t> allocations{0};

}  // namespace benchsupport

// All kept out of line: inlined, the compiler pairs malloc and free with new and delete and
// warns of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t n) {
    benchsupport::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
