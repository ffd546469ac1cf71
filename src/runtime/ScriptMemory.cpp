#include "runtime/ScriptMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <limits>

namespace rt {

namespace {

constexpr int64_t kNoCeiling = std::numeric_limits<int64_t>::max();
// A charge this large cannot be met by any heap; kept below the point where sums overflow.
constexpr size_t kHugeBytes = size_t{1} << 60;

std::atomic<size_t> limitBytes{ScriptMemory::kDefaultBytes};

// Only the calling thread reads and writes its account: no atomic operation on the paths
// that make strings and objects.
thread_local constinit int64_t t_held = 0;
// The innermost enforced bound's ceiling, or none.
thread_local constinit int64_t t_ceiling = kNoCeiling;
thread_local constinit ScriptMemory::Bound* t_innermost = nullptr;
// Set while a bound's error is being made, whose own objects are charged too.
thread_local constinit bool t_raising = false;

int64_t asCharge(size_t bytes) noexcept {
    return static_cast<int64_t>(std::min(bytes, kHugeBytes));
}

}  // namespace

void ScriptMemory::setLimit(size_t bytes) noexcept {
    if (bytes > 0) limitBytes.store(std::min(bytes, kHugeBytes), std::memory_order_relaxed);
}

size_t ScriptMemory::limit() noexcept {
    return limitBytes.load(std::memory_order_relaxed);
}

void ScriptMemory::charge(size_t bytes) {
    const int64_t after = t_held + asCharge(bytes);
    if (after > t_ceiling) [[unlikely]]
        return refuse(bytes, true);
    t_held = after;
}

void ScriptMemory::credit(size_t bytes) noexcept {
    t_held -= asCharge(bytes);
}

void ScriptMemory::check(size_t bytes) {
    if (t_held + asCharge(bytes) > t_ceiling) refuse(bytes, false);
}

void ScriptMemory::append(std::string& text, std::string_view piece) {
    check(text.size() + piece.size());
    text += piece;
}

int64_t ScriptMemory::held() noexcept {
    return t_held;
}

size_t ScriptMemory::stringBytes(size_t size) noexcept {
    // A 4-byte count and a 4-byte length, the bytes and a NUL, and the heap's own word.
    constexpr size_t kHeader = 8 + 8, kStep = 16, kSmallest = 32;
    if (size > kHugeBytes) return kHugeBytes;
    return std::max(kSmallest, (kHeader + size + 1 + kStep - 1) & ~(kStep - 1));
}

void ScriptMemory::refuse(size_t bytes, bool charging) {
    Bound* bound = t_innermost;
    // The error's own objects, and the ends of objects while an error unwinds (whose
    // destructors may allocate), must not fail in turn.
    if (!bound || t_raising || std::uncaught_exceptions() > 0) {
        if (charging) t_held += asCharge(bytes);
        return;
    }
    bound->passed_ = true;
    if (!bound->slackGiven_) {
        bound->slackGiven_ = true;
        bound->ceiling_ += static_cast<int64_t>(kSlackBytes);
        t_ceiling = bound->ceiling_;
    }
    struct Raising {
        Raising() noexcept { t_raising = true; }
        ~Raising() { t_raising = false; }
    } raising;
    bound->raise_(message());
    std::terminate();  // a Raise that returns breaks the bound
}

ScriptMemory::Bound::Bound(Raise raise, bool enforced) noexcept
    : outer_(t_innermost), raise_(raise), enforced_(enforced) {
    begin(t_held);
}

ScriptMemory::Bound::Bound(Raise raise, int64_t baseline) noexcept
    : outer_(t_innermost), raise_(raise), enforced_(true) {
    begin(baseline);
}

void ScriptMemory::Bound::begin(int64_t base) noexcept {
    ceiling_ = base + static_cast<int64_t>(limit());
    if (outer_) ceiling_ = std::min(ceiling_, outer_->ceiling_);
    t_innermost = this;
    t_ceiling = enforced_ ? ceiling_ : kNoCeiling;
}

ScriptMemory::Bound::~Bound() {
    t_innermost = outer_;
    t_ceiling = outer_ && outer_->enforced_ ? outer_->ceiling_ : kNoCeiling;
}

bool ScriptMemory::passed() noexcept {
    Bound* bound = t_innermost;
    if (!bound) return false;
    if (!bound->passed_ && t_held > bound->ceiling_) bound->passed_ = true;
    return bound->passed_;
}

std::string ScriptMemory::message() {
    char megabytes[32];
    std::snprintf(megabytes, sizeof megabytes, "%g", static_cast<double>(limit()) / static_cast<double>(kMegabyte));
    return std::string("The script ran past its memory budget (") + megabytes + " MB)";
}

}  // namespace rt
