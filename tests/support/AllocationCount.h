#pragma once

#include <cstddef>
#include <cstdint>

// Counts the heap allocations of the calling thread through the address sanitizer's
// allocation hooks, so that tests can pin the operations that must not allocate (the
// forms that write into an object the caller passes). Without the sanitizer there is
// no hook and the count is unavailable; such tests skip.

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace testsupport {

namespace allocation_detail {

inline thread_local int64_t allocations = 0;

inline void onMalloc(const volatile void*, size_t) {
    ++allocations;
}
inline void onFree(const volatile void*) {}

// Installed once per process; the sanitizer keeps only a few hook pairs.
inline bool hooksInstalled() {
#if defined(__SANITIZE_ADDRESS__)
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree) != 0;
    return installed;
#else
    return false;
#endif
}

}  // namespace allocation_detail

inline bool allocationCountAvailable() {
    return allocation_detail::hooksInstalled();
}

// The number of heap allocations this thread makes while f runs (0 when unavailable).
template <class F>
int64_t allocationsDuring(F&& f) {
    if (!allocation_detail::hooksInstalled()) return 0;
    int64_t before = allocation_detail::allocations;
    f();
    return allocation_detail::allocations - before;
}

// The allocations of a second run of f. The first run, not counted, lets the process make
// what it makes only once (lazily created singletons of the runtime), so the count is
// what every later call costs. f must leave its objects as a repeat run expects them.
template <class F>
int64_t allocationsOnRepeat(F&& f) {
    f();
    return allocationsDuring(f);
}

}  // namespace testsupport
