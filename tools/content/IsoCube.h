#pragma once

#include "Canvas.h"

namespace content {

// A block seen from above at the usual three-quarter angle, its faces textured with the
// block's own pictures: the item icons and the logo show blocks this way.
class IsoCube {
public:
    // Draws a cube `size` pixels wide with its top-left corner at (x, y); the top face
    // shows `top`, the two visible sides `side`, darkened as if lit from above left.
    static void draw(Canvas& target, float x, float y, float size, const Canvas& top, const Canvas& side);
};

}  // namespace content
