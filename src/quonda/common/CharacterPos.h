#pragma once

#include <cstdint>

#include "runtime/Class.h"

namespace quonda::common {

class Character;

// One placed glyph. x and y read back snapped to whole pixels while ROUND is on; writes
// store the value unchanged. Placers keep moving a position after they returned it.
class CharacterPos : public rt::RefObj {
    RT_CLASS(CharacterPos)
public:
    // Snap glyph positions and glyph sizes to whole pixels (halves up).
    static bool ROUND;

    rt::Ref<Character> character;
    double x_ = 0;
    double y_ = 0;
    double scale = 1;
    int32_t id = 0;
    int32_t line = 0;

    CharacterPos(const rt::Ref<Character>& character, double x, double y, double scale, int32_t id, int32_t line);

    double get_x() const;
    double get_y() const;
    double set_x(double v) { return x_ = v; }
    double set_y(double v) { return y_ = v; }

    // floor(v + 0.5) while ROUND is on, v otherwise.
    static double snap(double v);
};

}  // namespace quonda::common
