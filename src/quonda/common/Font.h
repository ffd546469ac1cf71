#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_set>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace platform {
class Xml;
}
namespace rt {
class IntMap;
}

namespace quonda::common {

class Character;

// A bitmap font: one texture page holding the glyph images and a description giving each
// glyph's rectangle on the page and its metrics at the font's own nominal size. Metrics are
// multiplied by the description's internal scales when read; glyph rectangles stay in page
// pixels.
class Font : public rt::RefObj {
    RT_CLASS(Font)
public:
    static constexpr std::string_view kClassName = "com.brellwick.quonda.text.Font";
    // Whether fonts whose description does not say are drawn smoothed.
    static bool SMOOTH;

    rt::String fontName;
    double size = 0;
    double lineHeight = 0;
    // The baseline as a fraction of the line height, from the line top.
    double baseline = 0;
    // Code -> Character.
    rt::Ref<rt::IntMap> characters;
    // The page image's path: the first page's "file" in the description's folder.
    rt::String file;
    // The loaded page image (null until the loader has it).
    rt::Dynamic userData;
    double internalScaleX = 1.0;
    double internalScaleY = 1.0;
    bool smooth = true;

    // Reads the description rooted at root; path is the description's own path. A
    // description without pages/page, info, common or chars is refused (null access).
    Font(const rt::Ref<platform::Xml>& root, const rt::String& path);

    // The glyph for a code, or null; a missing code of 33 and above is traced the first time
    // it is asked for (see traceMissing).
    rt::Ref<Character> getCharacter(int32_t code);
    bool canDisplay(int32_t code);
    // Width of the text at the nominal size: advances with kerning, no spacing.
    double stringWidth(const rt::String& text);
    double getLineHeight(double size);
    // Every glyph of the table.
    rt::Dynamic iterator();

    // Decodes the code point at byte i of s and moves i past it: the one decoder of UTF-8
    // text. Only well-formed UTF-8 gives its code: a malformed byte is one U+FFFD of its own,
    // and an overlong form, a code past U+10FFFF or a lone surrogate is one U+FFFD for its
    // whole sequence. A high surrogate written as UTF-8 combines with a following low one,
    // as a UTF-16 pair. Never reads past the end.
    static int32_t nextCodePoint(std::string_view s, size_t& i);
    // The number of code points of s.
    static int32_t codePointCount(std::string_view s);
    // The byte offset of code point index n of s (the size when n is past the end).
    static size_t byteOffset(std::string_view s, int32_t n);
    // The most missing codes of one font that are traced, each once.
    static constexpr size_t MOST_MISSING_TRACED = 64;

private:
    // "Character not found: " and the code, on the trace output, once per code: a typed
    // line of characters the font lacks is laid out again and again, and a line per
    // character each time would bury the console. Past MOST_MISSING_TRACED codes one last
    // line says the rest go untold.
    void traceMissing(int32_t code);

    std::unordered_set<int32_t> missingTraced_;
};

}  // namespace quonda::common
