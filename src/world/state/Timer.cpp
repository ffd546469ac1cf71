/*
 * Keeps a timer's period and countdown within bounds and decides when it fires. The constructor
 * throws on a bad period, while later writes through takeTotal and takeRemaining warn and keep the
 * old value.
 */
#include "world/state/Timer.h"

#include <cmath>
#include <string>

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "world/base/WorldTrace.h"
#include "world/state/GameState.h"

namespace world {

static_assert(Timer::kMaxAmount == GameState::kMaxClock, "a timer counts in the clock's amounts, to its bound");

namespace {

void refused(const char* what, double value, std::string_view from, const std::string& bound, double kept) {
    WorldTrace::say("WARNING: timer " + std::string(what) + " " + rt::numberText(value) + " from " + std::string(from) +
                        " refused: not a number " + bound + "; it stays at " + rt::numberText(kept),
                    "Timer", what, __LINE__);
}

}  // namespace

Timer::Timer(double t, rt::Dynamic e) : expr(std::move(e)) {
    if (!soundTotal(t))
        rt::throwError("Timer period " + rt::numberText(t) + " refused: not a number from 0 to " +
                       rt::numberText(kMaxAmount));
    total = remaining = t;
}

bool Timer::soundTotal(double t) {
    return std::isfinite(t) && t >= 0 && t <= kMaxAmount;
}

// Negative counts are valid, because advance leaves one behind after a long update.
bool Timer::soundRemaining(double r) {
    return std::isfinite(r) && std::fabs(r) <= kMaxAmount;
}

bool Timer::takeTotal(double t, std::string_view from) {
    if (soundTotal(t)) {
        // The running countdown is untouched; the new period first counts when advance next adds
        // it.
        total = t;
        return true;
    }
    refused("total", t, from, "from 0 to " + rt::numberText(kMaxAmount), total);
    return false;
}

bool Timer::takeRemaining(double r, std::string_view from) {
    if (soundRemaining(r)) {
        remaining = r;
        return true;
    }
    refused("remaining", r, from, "within " + rt::numberText(kMaxAmount) + " of 0", remaining);
    return false;
}

// With total 10 and remaining 3, an update of 25 gives -22, fires and leaves -12; an update of 1
// then gives -13, fires again and leaves -3. A total of 0 fires on every update of a positive
// amount.
bool Timer::advance(double a) {
    remaining -= a;
    if (!(remaining <= 0)) return false;
    remaining += total;
    return true;
}

void Timer::reflect(rt::ClassBuilder<Timer>& c) {
    // Script writes go through the checked setters; C++ code assigning the public fields directly
    // bypasses them.
    c.name("world.Timer")
        .ctor<double, rt::Dynamic>()
        .computedField("total", &Timer::getTotal, &Timer::storeTotal)
        .computedField("remaining", &Timer::getRemaining, &Timer::storeRemaining)
        .field("expr", &Timer::expr);
}

}  // namespace world
