#pragma once

#include <cstddef>
#include <cstdint>

namespace rt {

// Asks the memory for the lines holding the `bytes` bytes from `p` ahead of use; it never
// faults or changes anything, and a null pointer asks for nothing. Objects start anywhere in a
// line, so the lines are counted from the one `p` lies in: counted from `p` itself, the last
// line of an object that straddles a boundary would be missed. The compiler counts a prefetch
// as no effect at all, so a function made only of prefetches looks pure and its calls are
// dropped as unused: the empty volatile statement keeps them.
[[gnu::always_inline]] inline void prefetchLines(const void* p, size_t bytes = 64) {
    if (!p) return;
    const uintptr_t start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t end = start + bytes;
#pragma GCC unroll 16
    for (uintptr_t at = start & ~uintptr_t(63); at < end; at += 64)
        __builtin_prefetch(reinterpret_cast<const char*>(at));
    asm volatile("");
}

}  // namespace rt
