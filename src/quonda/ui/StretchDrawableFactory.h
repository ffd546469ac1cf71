#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// A nine-slice window skin cut from a sheet image. For now it keeps its rectangles, repeat
// mode and neighbour mask; the sheet arrives after the skin is made.
class StretchDrawableFactory : public rt::RefObj {
    RT_CLASS(StretchDrawableFactory)
public:
    rt::Dynamic sheet;
    rt::Dynamic outer;
    rt::Dynamic inner;
    rt::Dynamic center;
    int32_t repeat = 0;
    int32_t include = -1;

    StretchDrawableFactory(rt::Dynamic sheet, rt::Dynamic outer, rt::Dynamic inner, rt::Dynamic center, int32_t repeat,
                           int32_t include);

    // "all" 7, "center" 1, "horizontal" 3, "vertical" 5; any other text or null 0.
    static int32_t parseRepeat(const rt::String& text);
};

}  // namespace quonda::ui
