#include "world/state/Timer.h"

#include "runtime/ClassBuilder.h"

namespace world {

Timer::Timer(double t, rt::Dynamic e) : total(t), remaining(t), expr(std::move(e)) {}

bool Timer::advance(double a) {
    remaining -= a;
    if (!(remaining <= 0)) return false;
    remaining += total;
    return true;
}

void Timer::reflect(rt::ClassBuilder<Timer>& c) {
    c.name("world.Timer")
        .ctor<double, rt::Dynamic>()
        .field("total", &Timer::total)
        .field("remaining", &Timer::remaining)
        .field("expr", &Timer::expr);
}

}  // namespace world
