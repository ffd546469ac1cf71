#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// The memory a script run may make. Scripts come from data, and a script that doubles a
// string or fills an array for ever would take the machine's memory long before its time
// budget ends it; a run that grows past its memory budget fails with a script error
// instead, which its caller reports and survives as it does any other.
//
// What scripts make is charged where it is made, to an account of the calling thread:
// every object scripts can hold (its own size), every string's bytes, and the storage of
// arrays, maps, anonymous objects and typed arrays as it grows. An end credits the thread
// it happens on. The account is charged before the storage is asked for, so a refused
// growth never reaches the heap; the step of the interpreter that asked fails. Storage
// that is not charged (an engine container a script fills slowly) is bounded by the time
// budget.
//
// A bound holds the thread's account to its limit above what the thread held when the
// bound began; a bound inside another shares the outer one's room (memory made inside
// stays made), so nesting cannot multiply it.
//
// What every thread holds together is bounded too (heapLimit()): each run's room starts
// from what is already held, so a hook that keeps a little more in a global at each run
// would otherwise grow without end, every run within its own bound. Each thread adds what
// it holds to the whole at every kPublishBytes of change, so the whole is read and written
// once a megabyte rather than at each charge.
class ScriptMemory {
public:
    static constexpr size_t kMegabyte = size_t{1} << 20;
    static constexpr size_t kDefaultBytes = 512 * kMegabyte;
    // Room given once to a run that passed its bound, so that its error can be made,
    // reported and unwound; a growth past that fails again.
    static constexpr size_t kSlackBytes = 16 * kMegabyte;
    // What all threads hold together may be this many times a run's limit.
    static constexpr size_t kHeapFactor = 2;
    // The change of a thread's account that it adds to the whole at once.
    static constexpr size_t kPublishBytes = kMegabyte;

    // Values of 0 leave the limit as it was; the heap's limit follows (kHeapFactor times).
    static void setLimit(size_t bytes) noexcept;
    static size_t limit() noexcept;
    static size_t heapLimit() noexcept;

    // Storage about to be made on the calling thread; throws the bound's script error when
    // it would take the thread past its innermost enforced bound, charging nothing then.
    static void charge(size_t bytes);
    static void credit(size_t bytes) noexcept;
    // Fails as charge would for storage of bytes, charging nothing: for a builder that
    // grows before what it builds is charged.
    static void check(size_t bytes);
    // Charges as charge does, but answers false instead of raising: for the heap of a
    // library that cannot unwind a script error, and reports a failed allocation instead.
    // The caller then calls raiseRefused once the library has let go.
    static bool tryCharge(size_t bytes) noexcept;
    // Raises the error of the growth tryCharge last refused on this thread, if any.
    static void raiseRefused();
    // Appends piece to a text being built for a script, checked first: a text of a large
    // structure would otherwise grow on the heap before its string is charged.
    static void append(std::string& text, std::string_view piece);
    // Whether a bound is on the calling thread: storage made outside the interpreter's own
    // kinds (a GPU buffer) counts as a script's when it is made inside a run.
    static bool bounded() noexcept;
    // What the calling thread holds now: the sum of its charges less its credits.
    static int64_t held() noexcept;
    // What a string of that many bytes costs the heap: its header, its bytes and the
    // terminating NUL, in the heap's smallest steps.
    static size_t stringBytes(size_t size) noexcept;

    // Throws the script error of a passed bound; must not return.
    using Raise = void (*)(const std::string& message);

    // A bound on the calling thread, for as long as it lives.
    class Bound {
    public:
        // limit() bytes above what the thread holds now, or above baseline when given (a
        // run spread over frames, whose slices share the room of the whole run). An
        // enforced bound fails the growth that would pass it; one that is not is only
        // found passed when asked (a walk of event nodes, whose own code does not expect a
        // script error at each allocation).
        explicit Bound(Raise raise, bool enforced = true) noexcept;
        Bound(Raise raise, int64_t baseline) noexcept;
        ~Bound();
        Bound(const Bound&) = delete;
        Bound& operator=(const Bound&) = delete;

        // Whether the thread went past this bound while it was the innermost one.
        bool passed() const noexcept { return passed_; }
        // Whether what it passed was the heap's limit rather than its own.
        bool passedHeap() const noexcept { return passedHeap_; }

    private:
        friend class ScriptMemory;
        void begin(int64_t base) noexcept;

        Bound* outer_;
        Raise raise_;
        int64_t ceiling_ = 0;
        // Room past the heap's limit: the slack, once given.
        int64_t heapSlack_ = 0;
        bool enforced_;
        bool passed_ = false;
        bool passedHeap_ = false;
        bool slackGiven_ = false;
    };

    // Whether the innermost bound of the calling thread has been passed; a bound that is
    // not enforced is looked at here.
    static bool passed() noexcept;
    // The text of the script error: "The script ran past its memory budget (512 MB)", or,
    // for the heap's limit, "The scripts hold more than their memory budget (1024 MB)".
    static std::string message();

    ScriptMemory() = delete;

private:
    // A growth that reached the calling thread's ceiling: adds the account to the whole,
    // and refuses the growth when it passes the innermost bound or the heap's limit.
    static void pastCeiling(size_t bytes, bool charging);
    // Which limit a growth of bytes past the thread's ceiling would pass, if any: 1 the
    // innermost bound's, 2 the heap's.
    static int passes(size_t bytes) noexcept;
    // The growth past the innermost bound: raises its error, or, where no error may be
    // raised, lets it pass (charging it when charging).
    static void refuse(size_t bytes, bool charging, bool heap);
    static void publish() noexcept;
    static void setCeiling() noexcept;
};

}  // namespace rt
