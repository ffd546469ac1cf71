#pragma once

#include <mutex>

namespace tool {

// A shared library opened on the first call that needs it, not when the program starts.
// The tool's script commands (run, parse, events) never open a window or a connection, yet
// the engine they link calls into the window and network libraries, which with everything
// those load in turn are most of the tool's start-up. The tool forwards those calls
// through a LazyLibrary instead (LazyForwards.cpp), so only a command that makes one of
// them pays for loading the library.
class LazyLibrary {
public:
    explicit constexpr LazyLibrary(const char* soname) noexcept : soname_(soname) {}
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // The address of the library's function `name`. A library or function that cannot be
    // found ends the program with a message, as a missing library ends it at start-up
    // when linked directly.
    void* symbol(const char* name);

private:
    void* open();

    const char* soname_;
    std::once_flag opened_;
    void* handle_ = nullptr;
};

}  // namespace tool
