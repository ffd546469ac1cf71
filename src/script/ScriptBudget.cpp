#include "script/ScriptBudget.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>

namespace script {

namespace {

std::atomic<double> synchronousSeconds{ScriptBudget::kSynchronousSeconds};
std::atomic<double> slicedSeconds{ScriptBudget::kSlicedSeconds};

// The innermost run of the calling thread; each run points to the one it is inside.
thread_local ScriptBudget::Run* t_innermost = nullptr;

double now() noexcept {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void setIfPositive(std::atomic<double>& limit, double seconds) noexcept {
    if (seconds > 0 && seconds < std::numeric_limits<double>::infinity()) limit.store(seconds);
}

}  // namespace

void ScriptBudget::setLimits(double synchronous, double sliced) noexcept {
    setIfPositive(synchronousSeconds, synchronous);
    setIfPositive(slicedSeconds, sliced);
}

double ScriptBudget::synchronousLimit() noexcept {
    return synchronousSeconds.load(std::memory_order_relaxed);
}

double ScriptBudget::slicedLimit() noexcept {
    return slicedSeconds.load(std::memory_order_relaxed);
}

ScriptBudget::Run::Run() noexcept : Run(synchronousLimit()) {}

ScriptBudget::Run::Run(double seconds, double named) noexcept
    : outer_(t_innermost), deadline_(now() + seconds), named_(named > 0 ? named : seconds) {
    t_innermost = this;
}

ScriptBudget::Run::~Run() {
    // A run deeper inside took the time of every run around it.
    if ((spent_ || innerSpent_) && outer_) outer_->innerSpent_ = true;
    t_innermost = outer_;
}

bool ScriptBudget::running() noexcept {
    return t_innermost != nullptr;
}

bool ScriptBudget::overrun() noexcept {
    Run* run = t_innermost;
    if (!run) return false;
    if (!run->spent_ && now() > run->deadline_) run->spent_ = true;
    return run->spent_;
}

bool ScriptBudget::spent() noexcept {
    return t_innermost && t_innermost->spent_;
}

bool ScriptBudget::spentInside() noexcept {
    return t_innermost && t_innermost->innerSpent_;
}

std::string ScriptBudget::message() {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", t_innermost ? t_innermost->named_ : synchronousLimit());
    return std::string("The script ran past its time budget (") + seconds + " s)";
}

}  // namespace script
