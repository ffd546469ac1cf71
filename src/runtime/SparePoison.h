#pragma once

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace rt {

// Under the address sanitizer kept storage is out of bounds until it is used again, so a read
// of an ended object is still caught.
inline void poisonSpare([[maybe_unused]] const void* p, [[maybe_unused]] size_t size) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_POISON_MEMORY_REGION(p, size);
#endif
}
inline void unpoisonSpare([[maybe_unused]] const void* p, [[maybe_unused]] size_t size) noexcept {
#if defined(__SANITIZE_ADDRESS__)
    ASAN_UNPOISON_MEMORY_REGION(p, size);
#endif
}

}  // namespace rt
