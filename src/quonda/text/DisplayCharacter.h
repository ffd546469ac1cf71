#pragma once

#include "quonda/common/Character.h"

namespace quonda::text {

// Base of the placeholder glyphs of inline objects: always drawn (as their object, not as a
// page quad), with no page rectangle and no kerning.
class DisplayCharacter : public common::Character {
    RT_CLASS(DisplayCharacter)
public:
    explicit DisplayCharacter(const rt::Ref<common::Font>& font);

    bool isDisplayable() override { return true; }
    // Sets the box for an object of height h whose bottom sits on the font's baseline, or,
    // for a negative h, that is centred on the line and claims no line height.
    void updateFont(const rt::Ref<common::Font>& font, double h);
};

}  // namespace quonda::text
