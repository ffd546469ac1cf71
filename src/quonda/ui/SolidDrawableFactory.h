#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// A window skin of plain rectangles of one colour. For now it keeps its colour: without
// incAlpha the colour's alpha byte is made 0xFF (opaque), with it the colour's own alpha stays.
class SolidDrawableFactory : public rt::RefObj {
    RT_CLASS(SolidDrawableFactory)
public:
    int32_t color = 0;
    rt::Dynamic map;

    SolidDrawableFactory(int32_t color, bool incAlpha, rt::Dynamic map);
};

}  // namespace quonda::ui
