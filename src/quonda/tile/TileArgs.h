#pragma once

#include <cstdint>

#include "runtime/Class.h"

namespace quonda::tile {

// How a sheet cell is drawn: mirrored along either axis and scaled. Shared by reference:
// copies of a tile image keep the same arguments.
class TileArgs : public rt::RefObj {
    RT_CLASS(TileArgs)
public:
    static constexpr int32_t FLIP_X = 1;
    static constexpr int32_t FLIP_Y = 2;

    int32_t flags = 0;
    double scaleX = 1;
    double scaleY = 1;

    explicit TileArgs(int32_t flags = 0, double scaleX = 1, double scaleY = 1);

    // Null arguments draw unmirrored at scale 1.
    static bool isFlipX(const TileArgs* args) { return args && (args->flags & FLIP_X) != 0; }
    static bool isFlipY(const TileArgs* args) { return args && (args->flags & FLIP_Y) != 0; }
    static double getScaleX(const TileArgs* args) { return args ? args->scaleX : 1.0; }
    static double getScaleY(const TileArgs* args) { return args ? args->scaleY : 1.0; }
};

}  // namespace quonda::tile
