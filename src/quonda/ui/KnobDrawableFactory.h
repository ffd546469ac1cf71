#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// A skin of a knob cut from a sheet image: its outer rectangle and the rows where the
// top, the stretching middle and the bottom part meet.
class KnobDrawableFactory : public rt::RefObj {
    RT_CLASS(KnobDrawableFactory)
public:
    rt::Dynamic sheet;
    rt::Dynamic outer;
    double top = 0;
    double mid_st = 0;
    double mid_end = 0;
    double bottom = 0;

    KnobDrawableFactory(rt::Dynamic sheet, rt::Dynamic outer, double top, double mid_st, double mid_end, double bottom);
};

}  // namespace quonda::ui
