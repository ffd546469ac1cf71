#pragma once

namespace script {

// Guards the native stack against scripts that nest without end (deep recursion, very
// long operator chains): recursive walkers call check() and get a script error, "Stack
// overflow", while enough stack remains to unwind and report it.
class StackLimit {
public:
    StackLimit() = delete;
    // Throws the script error when the calling thread's stack is nearly used up.
    static void check() {
        char here;
        if (&here < limit()) overflow();
    }
    [[noreturn]] static void overflow();

    // The lowest address scripts may reach on the calling thread (stacks grow down); a
    // caller on a hot path keeps it and compares itself.
    static const char* limit() noexcept {
        thread_local const char* cached = compute();
        return cached;
    }

private:
    static const char* compute() noexcept;
};

}  // namespace script
