/*
 * Opens a shared library once, whichever thread asks first, and looks symbols up in it; a failed
 * open or lookup prints a reason and exits with status 1.
 */
#include "LazyLibrary.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace tool {

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "quonda-tool: %s\n", what);
    std::exit(1);
}

}  // namespace

void* LazyLibrary::open() {
    std::call_once(opened_, [this] { handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL); });
    if (!handle_) {
        // Reading dlerror clears it, so it can be null here when an earlier call already took the
        // message; the library's name is printed then.
        const char* why = dlerror();
        fail(why ? why : soname_);
    }
    return handle_;
}

void* LazyLibrary::symbol(const char* name) {
    void* f = dlsym(open(), name);
    if (!f) {
        const char* why = dlerror();
        fail(why ? why : name);
    }
    return f;
}

}  // namespace tool
