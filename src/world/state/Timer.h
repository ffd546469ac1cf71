#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace world {

// A repeating script timer of an area: every `total` units of the area's update amount it
// runs `expr`. The area counts it down and runs the expression.
class Timer : public rt::RefObj {
    RT_CLASS(Timer)
public:
    double total = 0;
    double remaining = 0;
    rt::Dynamic expr;

    Timer(double total = 0, rt::Dynamic expr = rt::Dynamic());

    // Counts one update of amount a down; true when the timer fires in it. It fires at most
    // once per update: what a long update overshoots carries into `remaining`.
    bool advance(double a);
};

}  // namespace world
