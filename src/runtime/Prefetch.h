#pragma once

#include <cstddef>
#include <cstdint>

namespace rt {

// Asks the memory for the lines holding the `bytes` bytes from `p` ahead of use; it never
// faults or changes anything, and a null pointer asks for nothing. Objects start anywhere in a
// line, so a line is asked for every 64 bytes from `p` and once more for the last byte: the
// last line of an object that straddles a boundary is not missed, and the count of prefetches
// depends on `bytes` alone, a constant at every call, so the compiler lays them out without a
// loop (asking twice for one line costs less than the loop did). The compiler counts a
// prefetch as no effect at all, so a function made only of prefetches looks pure and its calls
// are dropped as unused: the empty volatile statement keeps them.
[[gnu::always_inline]] inline void prefetchLines(const void* p, size_t bytes = 64) {
    if (!p) return;
    const char* const at = static_cast<const char*>(p);
#pragma GCC unroll 16
    for (size_t offset = 0; offset < bytes; offset += 64) __builtin_prefetch(at + offset);
    if (bytes > 1) __builtin_prefetch(at + bytes - 1);
    asm volatile("");
}

}  // namespace rt
