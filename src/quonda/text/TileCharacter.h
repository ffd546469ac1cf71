#pragma once

#include "quonda/text/DisplayCharacter.h"
#include "runtime/String.h"

namespace quonda::text {

// The placeholder glyph of a "[tile=...]" tag: the first piece of the parameter is a tile id,
// the other pieces its element parameters ("anim=" plays one of the tile's animations).
class TileCharacter : public DisplayCharacter {
    RT_CLASS(TileCharacter)
public:
    // The makers of the glyph's objects, read by name every time an object is made, so a
    // script may replace them: makeNull (), makeTile (tile, scaleX, scaleY, color, hsv) and
    // makeAnim (tile, anim, fps, scaleX, scaleY, color, hsv).
    static rt::Dynamic& makeNull;
    static rt::Dynamic& makeTile;
    static rt::Dynamic& makeAnim;

    TileCharacter(const rt::String& parameter, const rt::Ref<common::Font>& font);
};

}  // namespace quonda::text
