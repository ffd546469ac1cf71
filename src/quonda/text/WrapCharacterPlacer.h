#pragma once

#include "quonda/text/CharacterPlacer.h"

namespace quonda::text {

// Stacks lines: a newline starts one, and a line that overflows its width carries its last
// word (or, without word wrap, its last glyph) to the next.
class WrapCharacterPlacer : public CharacterPlacer {
    RT_CLASS(WrapCharacterPlacer)
public:
    double ty = 0;
    bool wordWrap = true;
    double linePadding = 0;
    int32_t currentLine = 0;

    WrapCharacterPlacer(double width, int32_t alignment = 0, bool wordWrap = true, double linePadding = 0,
                        bool incCharacterHeight = false);

    rt::Ref<common::CharacterPos> place(const rt::Ref<common::Character>& glyph, int32_t previous, double scale,
                                        int32_t code) override;
    double getCurrentY() override { return ty; }
    void reset() override;
    void finish() override { advanceLine(); }
    void newLine(const rt::Ref<common::Font>& font, double scale) override;
    double getLineHeight(const rt::Ref<common::Font>& font, double scale) override;
    virtual void advanceLine();

    // Takes the part of the current line that must move to the next one off it.
    rt::Ref<rt::ArrayObj> wrapLine();
    double curHeight() const { return ty; }
};

}  // namespace quonda::text
