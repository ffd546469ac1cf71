/*
 * Keeps a per-thread tally that the sanitizer's malloc hook raises; a counter object remembers the
 * tally at its start and reports the difference.
 */
#include "AllocationCount.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, std::size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace quonda::renderer::test {

namespace {

thread_local int64_t tAllocations = 0;

#if defined(__SANITIZE_ADDRESS__)
void onMalloc(const volatile void*, std::size_t) { ++tAllocations; }
// Frees are not subtracted, so the count is of allocations made, not of blocks still held.
void onFree(const volatile void*) {}

// Installed once, on first use; it stays for the rest of the run.
bool installHooks() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
}
#else
bool installHooks() { return false; }
#endif

}  // namespace

// The comma installs the hooks before the tally is read.
AllocationCount::AllocationCount() : start_((installHooks(), tAllocations)) {}

bool AllocationCount::available() { return installHooks(); }

int64_t AllocationCount::count() const { return tAllocations - start_; }

}  // namespace quonda::renderer::test
