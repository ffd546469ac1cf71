#include "runtime/ScriptMemory.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <utility>

namespace rt {

namespace {

// A charge this large cannot be met by any heap; kept below the point where sums overflow.
constexpr size_t kHugeBytes = size_t{1} << 60;

std::atomic<size_t> limitBytes{ScriptMemory::kDefaultBytes};

// What every thread holds together, as each last added its account.
std::atomic<int64_t> heapHeldBytes{0};

// Only the calling thread reads and writes its account: no atomic operation on the paths
// that make strings and objects, but once a kPublishBytes.
thread_local constinit int64_t t_held = 0;
// The part of t_held added to the whole.
thread_local constinit int64_t t_published = 0;
// Where a charge leaves the fast path: the innermost enforced bound's ceiling, or the
// point where the account is added to the whole, whichever is lower.
thread_local constinit int64_t t_ceiling = int64_t{ScriptMemory::kPublishBytes};
thread_local constinit ScriptMemory::Bound* t_innermost = nullptr;
// Set while a bound's error is being made, whose own objects are charged too.
thread_local constinit bool t_raising = false;
// The limit the last growth tryCharge refused would have passed (as passes tells), until
// raised.
thread_local constinit int t_refused = 0;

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

size_t ScriptMemory::heapLimit() noexcept {
    return std::min(limit() * kHeapFactor, kHugeBytes);
}

void ScriptMemory::charge(size_t bytes) {
    const int64_t after = t_held + asCharge(bytes);
    if (after > t_ceiling) [[unlikely]]
        return pastCeiling(bytes, true);
    t_held = after;
}

void ScriptMemory::credit(size_t bytes) noexcept {
    t_held -= asCharge(bytes);
    // A thread that ends what others made (a load's texts) lowers the whole too.
    if (t_held < t_published - static_cast<int64_t>(kPublishBytes)) [[unlikely]]
        publish();
}

void ScriptMemory::check(size_t bytes) {
    if (t_held + asCharge(bytes) > t_ceiling) pastCeiling(bytes, false);
}

int ScriptMemory::passes(size_t bytes) noexcept {
    const int64_t after = t_held + asCharge(bytes);
    const Bound* bound = t_innermost;
    if (!bound || !bound->enforced_) return 0;
    if (after > bound->ceiling_) return 1;
    const int64_t whole = heapHeldBytes.load(std::memory_order_relaxed) + (after - t_published);
    return whole > static_cast<int64_t>(heapLimit()) + bound->heapSlack_ ? 2 : 0;
}

void ScriptMemory::pastCeiling(size_t bytes, bool charging) {
    if (const int passed = passes(bytes)) return refuse(bytes, charging, passed == 2);
    if (charging) t_held += asCharge(bytes);
    publish();
}

bool ScriptMemory::tryCharge(size_t bytes) noexcept {
    const int64_t after = t_held + asCharge(bytes);
    if (after <= t_ceiling) [[likely]] {
        t_held = after;
        return true;
    }
    const int passed = t_raising || std::uncaught_exceptions() > 0 ? 0 : passes(bytes);
    if (passed) {
        t_refused = passed;
        return false;
    }
    t_held = after;
    publish();
    return true;
}

void ScriptMemory::raiseRefused() {
    const int refused = std::exchange(t_refused, 0);
    if (refused && t_innermost) refuse(0, false, refused == 2);
}

void ScriptMemory::publish() noexcept {
    heapHeldBytes.fetch_add(t_held - t_published, std::memory_order_relaxed);
    t_published = t_held;
    setCeiling();
}

void ScriptMemory::setCeiling() noexcept {
    const Bound* bound = t_innermost;
    const int64_t next = t_published + static_cast<int64_t>(kPublishBytes);
    t_ceiling = bound && bound->enforced_ ? std::min(next, bound->ceiling_) : next;
}

void ScriptMemory::append(std::string& text, std::string_view piece) {
    check(text.size() + piece.size());
    text += piece;
}

int64_t ScriptMemory::held() noexcept {
    return t_held;
}

bool ScriptMemory::bounded() noexcept {
    return t_innermost != nullptr;
}

size_t ScriptMemory::stringBytes(size_t size) noexcept {
    // A 4-byte count and a 4-byte length, the bytes and a NUL, and the heap's own word.
    constexpr size_t kHeader = 8 + 8, kStep = 16, kSmallest = 32;
    if (size > kHugeBytes) return kHugeBytes;
    return std::max(kSmallest, (kHeader + size + 1 + kStep - 1) & ~(kStep - 1));
}

void ScriptMemory::refuse(size_t bytes, bool charging, bool heap) {
    Bound* bound = t_innermost;
    // The error's own objects, and the ends of objects while an error unwinds (whose
    // destructors may allocate), must not fail in turn.
    if (!bound || t_raising || std::uncaught_exceptions() > 0) {
        if (charging) t_held += asCharge(bytes);
        publish();
        return;
    }
    bound->passed_ = true;
    if (heap) bound->passedHeap_ = true;
    if (!bound->slackGiven_) {
        bound->slackGiven_ = true;
        bound->ceiling_ += static_cast<int64_t>(kSlackBytes);
        bound->heapSlack_ = static_cast<int64_t>(kSlackBytes);
        setCeiling();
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
    setCeiling();
}

ScriptMemory::Bound::~Bound() {
    t_innermost = outer_;
    setCeiling();
}

bool ScriptMemory::passed() noexcept {
    Bound* bound = t_innermost;
    if (!bound) return false;
    if (!bound->passed_ && t_held > bound->ceiling_) bound->passed_ = true;
    return bound->passed_;
}

std::string ScriptMemory::message() {
    const Bound* bound = t_innermost;
    const bool heap = bound && bound->passedHeap_;
    char megabytes[32];
    std::snprintf(megabytes, sizeof megabytes, "%g",
                  static_cast<double>(heap ? heapLimit() : limit()) / static_cast<double>(kMegabyte));
    if (heap) return std::string("The scripts hold more than their memory budget (") + megabytes + " MB)";
    return std::string("The script ran past its memory budget (") + megabytes + " MB)";
}

}  // namespace rt
