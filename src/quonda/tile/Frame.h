#pragma once

#include <cstdint>

#include "runtime/Class.h"

namespace quonda::tile {

// One frame of a tile animation: the sheet cell it shows as column and row offsets from
// the tile's own cell, whether it is drawn and its pixel shift.
class Frame : public rt::RefObj {
    RT_CLASS(Frame)
public:
    int32_t x = 0;
    int32_t y = 0;
    bool visible = true;
    double offsetX = 0;
    double offsetY = 0;

    Frame(int32_t x, int32_t y, bool visible, double offsetX, double offsetY);
};

}  // namespace quonda::tile
