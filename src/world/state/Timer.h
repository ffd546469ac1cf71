#pragma once

#include <string_view>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace world {

// A repeating script timer of an area: every `total` units of the area's update amount it
// runs `expr`. The area counts it down and runs the expression.
class Timer : public rt::RefObj {
    RT_CLASS(Timer)
public:
    // The furthest from 0 a period or a count may stand, in update amounts: the clock's own
    // bound (GameState::kMaxClock), some 30,000 years of game days. NaN or a value past it
    // never fires, or fires every update for ever, and the next save would write it back; a
    // period below 0 would fire every update too. Such a value is refused where it is read
    // or set, with one line, and the timer keeps the value it had.
    static constexpr double kMaxAmount = 1e12;

    double total = 0;
    double remaining = 0;
    rt::Dynamic expr;

    // A period that is not one raises a script error.
    Timer(double total = 0, rt::Dynamic expr = rt::Dynamic());

    // A period from 0 to kMaxAmount; a count within kMaxAmount of 0.
    static bool soundTotal(double t);
    static bool soundRemaining(double r);

    // The writes of the fields: a value that is not sound is refused, with one line naming
    // where it came from. True when it was taken.
    bool takeTotal(double t, std::string_view from);
    bool takeRemaining(double r, std::string_view from);

    // Counts one update of amount a down; true when the timer fires in it. It fires at most
    // once per update: what a long update overshoots carries into `remaining`.
    bool advance(double a);

private:
    double getTotal() const { return total; }
    double getRemaining() const { return remaining; }
    void storeTotal(double t) { takeTotal(t, "a script"); }
    void storeRemaining(double r) { takeRemaining(r, "a script"); }
};

}  // namespace world
