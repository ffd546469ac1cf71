#pragma once

#include <cstddef>

namespace rt {

// Asks the memory for the lines of `bytes` bytes from `p` ahead of use; it never faults or
// changes anything, and a null pointer asks for nothing. The compiler counts a prefetch as no
// effect at all, so a function made only of prefetches looks pure and its calls are dropped
// as unused: the empty volatile statement keeps them. With a constant size the loop unrolls
// to one instruction per line.
[[gnu::always_inline]] inline void prefetchLines(const void* p, size_t bytes = 64) {
    if (!p) return;
#pragma GCC unroll 16
    for (size_t off = 0; off < bytes; off += 64) __builtin_prefetch(static_cast<const char*>(p) + off);
    asm volatile("");
}

}  // namespace rt
