#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::ui {

// A plain string as an info object: it draws itself centred into a details panel.
class StringTooltip : public rt::RefObj {
    RT_CLASS(StringTooltip)
public:
    rt::String message;

    explicit StringTooltip(rt::String message);

    // Lays the message out at (x, y) of panel, wrapped at width; the next y, one pixel below.
    int32_t addInfo(const rt::Dynamic& container, const rt::Dynamic& panel, int32_t width, int32_t x, int32_t y);
};

}  // namespace quonda::ui
