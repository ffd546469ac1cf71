#include "script/StackLimit.h"

#include <pthread.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "runtime/ScriptException.h"

namespace script {

namespace {

// The main thread's stack, without asking the C library: for that thread it reads the whole
// of /proc/self/maps to find it, on every start of the tool. The kernel lays the program's
// file name last at the top of the stack, and the stack may grow to its resource limit
// below that top. False when that limit is unbounded or this is another thread.
bool mainThreadStack(void*& base, size_t& size) noexcept {
    if (getpid() != gettid()) return false;
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return false;
    const auto* name = reinterpret_cast<const char*>(getauxval(AT_EXECFN));
    if (!name) return false;
    const long page = sysconf(_SC_PAGESIZE);
    const auto pageSize = static_cast<uintptr_t>(page > 0 ? page : 4096);
    const uintptr_t top = (reinterpret_cast<uintptr_t>(name) + std::strlen(name) + pageSize) & ~(pageSize - 1);
    if (limit.rlim_cur >= top) return false;
    size = static_cast<size_t>(limit.rlim_cur);
    base = reinterpret_cast<void*>(top - size);
    return true;
}

void threadStack(void*& base, size_t& size) noexcept {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstack(&attr, &base, &size);
        pthread_attr_destroy(&attr);
    }
}

}  // namespace

const char* StackLimit::compute() noexcept {
    void* base = nullptr;
    size_t size = 0;
    if (!mainThreadStack(base, size)) threadStack(base, size);
    // Unknown: assume a small stack below this frame.
    const auto* here = static_cast<const char*>(__builtin_frame_address(0));
    if (!base || size == 0) return here - (512u << 10);
    // Keep a quarter of the stack (within 128 KiB..2 MiB) for unwinding, reporting and the
    // native code between two checks; sanitizer builds have much larger frames.
    const size_t reserve = std::clamp<size_t>(size / 4, 128u << 10, 2u << 20);
    return static_cast<const char*>(base) + reserve;
}

void StackLimit::overflow() {
    rt::throwError("Stack overflow");
}

}  // namespace script
