#pragma once

// One reader of outside input under the fuzzer. A target is a file fuzz/<Name>Fuzz.cpp
// holding one QUONDA_FUZZ_TARGET(name) body: it feeds the bytes to its reader and checks the
// reader's invariant, calling invariantBroken when it does not hold. Errors the reader
// raises for bad input (script errors, "Eof") are answers, not faults: the body catches them.
//
// Built by fuzz/CMakeLists.txt (QUONDA_FUZZ_ENTRY defined) the body becomes the program's
// LLVMFuzzerTestOneInput; built into tests/fuzz it registers under its name, and the test
// program replays the kept inputs of tests/fuzz/regress/<name>/ through it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quonda::fuzz {

using TargetFunction = void (*)(const uint8_t* data, size_t size);

struct Target {
    const char* name;
    TargetFunction run;
};

// The targets compiled into this program, in registration order.
const std::vector<Target>& targets();
bool addTarget(const char* name, TargetFunction run);

// Reports the broken invariant and aborts, so that the fuzzer keeps the input as a crash;
// in a program that asked for it, throws BrokenInvariant instead, so that a replaying test
// can name the input and go on.
[[noreturn]] void invariantBroken(const char* target, const std::string& what);

struct BrokenInvariant : std::runtime_error {
    using std::runtime_error::runtime_error;
};
void throwOnBrokenInvariant(bool on);

// Registers every class once, and sends trace output nowhere (readers report bad input
// there; printing it would slow the fuzzer down to the terminal's pace).
void setUpEngine();

// A folder of this process under the temporary folder (memory-backed when /dev/shm is
// there), emptied; the same path for one name within a process.
std::filesystem::path scratchFolder(const std::string& name);

// Hands the bytes of the input out piece by piece; past the end it answers zeros and empty
// texts, so a generator driven by it always ends.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    // 0 .. n-1 (n > 0).
    uint32_t pick(uint32_t n) { return byte() % n; }
    // Up to maxLength bytes, taken whole.
    std::string_view bytes(size_t maxLength);
    // The rest of the input.
    std::string_view rest();

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

}  // namespace quonda::fuzz

#ifdef QUONDA_FUZZ_ENTRY
#define QUONDA_FUZZ_TARGET(id)                                                \
    static void quondaFuzz_##id(const uint8_t* data, size_t size);            \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { \
        quondaFuzz_##id(data, size);                                          \
        return 0;                                                             \
    }                                                                         \
    static void quondaFuzz_##id(const uint8_t* data, size_t size)
#else
#define QUONDA_FUZZ_TARGET(id)                                                                                  \
    static void quondaFuzz_##id(const uint8_t* data, size_t size);                                              \
    [[maybe_unused]] static const bool quondaFuzzAdded_##id = ::quonda::fuzz::addTarget(#id, &quondaFuzz_##id); \
    static void quondaFuzz_##id(const uint8_t* data, size_t size)
#endif
