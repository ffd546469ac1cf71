#include "script/StackLimit.h"

#include <pthread.h>

#include <algorithm>
#include <cstddef>

#include "runtime/ScriptException.h"

namespace script {

const char* StackLimit::compute() noexcept {
    pthread_attr_t attr;
    void* base = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstack(&attr, &base, &size);
        pthread_attr_destroy(&attr);
    }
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
