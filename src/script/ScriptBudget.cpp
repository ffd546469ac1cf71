/*
 * Holds script runs to a time and memory budget through a per-thread chain of Run objects living
 * on their callers' scopes. A Run fixes its deadline when it begins, overrun() compares the clock
 * with it and records the result, and spent() and message() then report on the innermost run. When
 * a Run ends, it tells the one around it if a budget was passed inside. The limits are shared by
 * all threads.
 */
#include "script/ScriptBudget.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>

#include "script/InterpHost.h"

namespace script {

namespace {

std::atomic<double> synchronousSeconds{ScriptBudget::kSynchronousSeconds};
std::atomic<double> slicedSeconds{ScriptBudget::kSlicedSeconds};

// The innermost run of the calling thread; each run points to the one it is inside.
thread_local ScriptBudget::Run* t_innermost = nullptr;

double now() noexcept {
    using namespace std::chrono;
    // The steady clock never goes backwards, so setting the system time neither shortens nor
    // extends a deadline.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A growth past a run's memory budget fails in the script that asked for it.
void raiseMemory(const std::string& message) {
    InterpHost::raise(message);
}

void setIfPositive(std::atomic<double>& limit, double seconds) noexcept {
    // NaN fails the first comparison, so it is ignored like zero, negative and infinite values.
    if (seconds > 0 && seconds < std::numeric_limits<double>::infinity()) limit.store(seconds);
}

}  // namespace

void ScriptBudget::setLimits(double synchronous, double sliced) noexcept {
    setIfPositive(synchronousSeconds, synchronous);
    setIfPositive(slicedSeconds, sliced);
}

double ScriptBudget::synchronousLimit() noexcept {
    // Relaxed order is enough: the limit is a lone number that publishes no other data.
    return synchronousSeconds.load(std::memory_order_relaxed);
}

double ScriptBudget::slicedLimit() noexcept {
    return slicedSeconds.load(std::memory_order_relaxed);
}

void ScriptBudget::setMemoryLimit(size_t bytes) noexcept {
    rt::ScriptMemory::setLimit(bytes);
}

ScriptBudget::Run::Run() noexcept : Run(synchronousLimit()) {}

ScriptBudget::Run::Run(double seconds, double named) noexcept
    : outer_(t_innermost), deadline_(now() + seconds), named_(named > 0 ? named : seconds), memory_(&raiseMemory) {
    // Only now, after outer_ has taken the previous innermost run. A deadline already set does not
    // move when setLimits() is called later.
    t_innermost = this;
}

ScriptBudget::Run::Run(Growth growth) noexcept
    : outer_(t_innermost),
      deadline_(now() + synchronousLimit()),
      named_(synchronousLimit()),
      memory_(&raiseMemory, growth == Growth::Fails) {
    t_innermost = this;
}

ScriptBudget::Run::Run(double seconds, double named, int64_t memoryBase) noexcept
    : outer_(t_innermost),
      deadline_(now() + seconds),
      named_(named > 0 ? named : seconds),
      memory_(&raiseMemory, memoryBase) {
    t_innermost = this;
}

// Runs must end on their own thread in the reverse order of their start, since the end puts outer_
// back as innermost.
ScriptBudget::Run::~Run() {
    // A run deeper inside took the time (or the memory) of every run around it.
    if ((spent_ || innerSpent_ || memory_.passed()) && outer_) outer_->innerSpent_ = true;
    t_innermost = outer_;
}

bool ScriptBudget::running() noexcept {
    return t_innermost != nullptr;
}

bool ScriptBudget::overrun() noexcept {
    Run* run = t_innermost;
    if (!run) return false;
    // Memory is asked first and a run already spent skips both tests, so the clock is read only
    // when it can decide. The flag is never reset, which keeps the run spent.
    if (!run->spent_ && (rt::ScriptMemory::passed() || now() > run->deadline_)) run->spent_ = true;
    return run->spent_;
}

bool ScriptBudget::spent() noexcept {
    // Memory is asked again because a growth can pass the budget before any overrun() has set the
    // flag.
    return t_innermost && (t_innermost->spent_ || t_innermost->memory_.passed());
}

bool ScriptBudget::spentInside() noexcept {
    return t_innermost && t_innermost->innerSpent_;
}

std::string ScriptBudget::wallMessage() {
    char seconds[32];
    // With the default limit this prints 60 * 2, "120".
    std::snprintf(seconds, sizeof seconds, "%g", slicedLimit() * kSlicedWallFactor);
    return std::string("The script ran past its time budget (") + seconds + " s of real time)";
}

std::string ScriptBudget::message() {
    if (t_innermost && t_innermost->memory_.passed()) return rt::ScriptMemory::message();
    char seconds[32];
    // The named budget can differ from the one timed: Run(0.5, 60) ends after half a second but
    // reports "60 s".
    std::snprintf(seconds, sizeof seconds, "%g", t_innermost ? t_innermost->named_ : synchronousLimit());
    return std::string("The script ran past its time budget (") + seconds + " s)";
}

}  // namespace script
