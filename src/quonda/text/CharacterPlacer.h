#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace rt {
class ArrayObj;
}

namespace quonda::common {
class Character;
class CharacterPos;
class Font;
}  // namespace quonda::common

namespace quonda::text {

// Places glyphs on one line: a pen advanced by advances, kerning and letter spacing, the
// line's glyphs aligned within a width and set on a common baseline when it is finished.
class CharacterPlacer : public rt::RefObj {
    RT_CLASS(CharacterPlacer)
public:
    static constexpr int32_t LEFT = 0;
    static constexpr int32_t CENTER = 1;
    static constexpr int32_t RIGHT = 2;

    bool incCharacterHeight = false;
    double startY = 0;
    double tx = 0;
    double width = 0;
    // The positions of the current line, in placing order (CharacterPos).
    rt::Ref<rt::ArrayObj> line;
    int32_t alignment = 0;
    double spacing = 0;

    CharacterPlacer(double width, int32_t alignment = 0, double spacing = 0, bool incCharacterHeight = false);

    virtual rt::Ref<common::CharacterPos> place(const rt::Ref<common::Character>& glyph, int32_t previous, double scale,
                                                int32_t code);
    virtual double getCurrentY();
    virtual void reset();
    virtual void finish();
    virtual void newLine(const rt::Ref<common::Font>& font, double scale);
    virtual double getLineHeight(const rt::Ref<common::Font>& font, double scale);

    void advance(const rt::Ref<common::Character>& glyph, int32_t previous, double scale);
    double getCurrentX() const { return tx; }
    double lineWidth();
    double getOffsetX();
    double getCharHeight(common::CharacterPos* position);
    double finishLine();

    // A position of a line, checked: a script may have put anything there.
    static common::CharacterPos* posOf(const rt::Dynamic& v);

    // Width of the code points start <= i < end of the text (end -1: to the end).
    static double getWidth(const rt::String& text, const rt::Ref<common::Font>& font, double scale, int32_t start = 0,
                           int32_t end = -1);
    // The code-point index a pointer at x falls on.
    static int32_t getIndex(const rt::String& text, const rt::Ref<common::Font>& font, double scale, double x);
    // "left" 0, "right" 2, anything else 1.
    static int32_t parse(const rt::String& word);
};

}  // namespace quonda::text
