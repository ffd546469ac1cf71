/*
 * Places glyphs along one line and then aligns that line as a whole. place records each glyph at
 * the pen position tx, and finishLine later shifts the recorded positions sideways for the
 * alignment and down for the tallest glyph. A line should be finished once, since a second pass
 * would add its shifts to positions already moved; reset then starts the next one. getWidth and
 * getIndex measure text on their own, without a placer's state.
 */
#include "quonda/text/CharacterPlacer.h"

#include <algorithm>
#include <cmath>

#include "quonda/common/Character.h"
#include "quonda/common/CharacterPos.h"
#include "quonda/common/Font.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"
#include "runtime/ScriptException.h"

namespace quonda::text {

using common::Character;
using common::CharacterPos;
using common::Font;

// spacing is in unscaled glyph units, as place and advance multiply it by the scale; width is
// compared with positions already scaled.
CharacterPlacer::CharacterPlacer(double width, int32_t alignment, double spacing, bool incCharacterHeight)
    : incCharacterHeight(incCharacterHeight),
      width(width),
      line(rt::makeArray()),
      alignment(alignment),
      spacing(spacing) {}

rt::Ref<CharacterPos> CharacterPlacer::place(const rt::Ref<Character>& glyph, int32_t previous, double scale,
                                             int32_t code) {
    Character* g = rt::checkNotNull(glyph.get());
    // x is taken before the pen moves. With tx 10, offset 1, advance 8, spacing 2 and scale 2 the
    // glyph lands at 12 and tx becomes 30.
    const double x = g->getXOffset(previous) * scale + tx;
    const double y = g->getYOffset() * scale;
    tx += (g->getXAdvance(previous) + spacing) * scale;
    auto pos = rt::make<CharacterPos>(glyph, x, y, scale, code, 0);
    if (!line) line = rt::makeArray();
    line->items.emplace_back(pos);
    return pos;
}

// Moves the pen as place does but records nothing, so an advance at the end of a line does not
// count in lineWidth.
void CharacterPlacer::advance(const rt::Ref<Character>& glyph, int32_t previous, double scale) {
    tx += (rt::checkNotNull(glyph.get())->getXAdvance(previous) + spacing) * scale;
}

// Separates a null entry from one of a wrong type, and checks the character too, so callers can
// use both without further tests.
CharacterPos* CharacterPlacer::posOf(const rt::Dynamic& v) {
    auto* p = v.as<CharacterPos>();
    if (!p) {
        if (v.isNull()) rt::checkNotNull(p);
        rt::invalidCast();
    }
    rt::checkNotNull(p->character.get());
    return p;
}

double CharacterPlacer::getCurrentY() {
    return 0;
}

// A new array is made instead of emptying the old one, so whoever still holds the finished line
// keeps its glyphs. startY is left as it is.
void CharacterPlacer::reset() {
    tx = 0;
    line = rt::makeArray();
}

void CharacterPlacer::finish() {
    finishLine();
}

void CharacterPlacer::newLine(const rt::Ref<Font>&, double) {}

double CharacterPlacer::getLineHeight(const rt::Ref<Font>& font, double scale) {
    return font ? font->lineHeight * scale : 0;
}

// Measures from 0 to the right end of the last glyph, with its advance adjusted for the glyph
// before it (-1 for none). Letter spacing after the last glyph is left out and so does not affect
// the alignment.
double CharacterPlacer::lineWidth() {
    if (!line || line->items.empty()) return 0;
    auto& items = line->items;
    auto* last = posOf(items.back());
    int32_t q = -1;
    if (items.size() >= 2) q = posOf(items[items.size() - 2])->character->id;
    return last->get_x() + last->character->getXAdvance(q) * last->scale;
}

double CharacterPlacer::getOffsetX() {
    return std::floor((width - lineWidth()) * (alignment * 0.5) + 0.5);
}

double CharacterPlacer::getCharHeight(CharacterPos* position) {
    Character* g = rt::checkNotNull(rt::checkNotNull(position)->character.get());
    // Dividing by the baseline fraction gives the line height whose part above the baseline equals
    // the glyph's height: height 24 at baseline 0.8 claims 30.
    if (!g->userData.isNull()) {
        const double baseline = g->font ? g->font->baseline : 0;
        // A font without a baseline would divide by zero; its box then claims its own height.
        return baseline > 0 ? g->getHeight() / baseline : g->getHeight();
    }
    return getLineHeight(g->font, position->scale);
}

double CharacterPlacer::finishLine() {
    // Must be computed before the loop, because lineWidth reads the x of the last glyph, which the
    // loop changes.
    const double offset = getOffsetX();
    double maxH = 0;
    if (!line) return 0;
    for (const rt::Dynamic& v : line->items) {
        auto* p = posOf(v);
        double h = getCharHeight(p);
        if (incCharacterHeight) h = std::max(h, p->character->getHeight() * p->scale);
        maxH = std::max(maxH, h);
        p->set_x(p->get_x() + offset);
    }
    // Needs a second pass, as maxH is known only after all glyphs were seen.
    for (const rt::Dynamic& v : line->items) {
        auto* p = posOf(v);
        const Font* f = p->character->font.get();
        const double baseline = f ? f->baseline : 0;
        // Brings mixed sizes onto one baseline: at baseline 0.8 and maxH 40, a glyph with line
        // height 20 moves down by 16, so its baseline lies at 32 like that of the tallest.
        p->set_y(p->get_y() + startY + baseline * (maxH - getLineHeight(p->character->font, p->scale)));
    }
    return maxH;
}

// start and end count code points, not bytes; end is exclusive, and a negative end means the whole
// rest. Letter spacing is not included.
double CharacterPlacer::getWidth(const rt::String& text, const rt::Ref<Font>& font, double scale, int32_t start,
                                 int32_t end) {
    Font* f = rt::checkNotNull(font.get());
    const std::string_view s = text.view();
    double w = 0;
    int32_t prev = -1;
    int32_t index = 0;
    for (size_t i = 0; i < s.size() && (end < 0 || index < end); ++index) {
        const int32_t code = Font::nextCodePoint(s, i);
        // Skipped characters do not become prev, so the first one measured is not kerned against
        // its neighbour outside the range.
        if (index < start) continue;
        if (rt::Ref<Character> g = f->getCharacter(code)) w += g->getXAdvance(prev) * scale;
        prev = code;
    }
    return w;
}

// Finds the gap between characters nearest to x by comparing it with the middle of each glyph.
// With two advances of 10, x=4 gives 0, x=14 gives 1 and x=15 gives 2. Beyond the last middle it
// returns the number of code points.
int32_t CharacterPlacer::getIndex(const rt::String& text, const rt::Ref<Font>& font, double scale, double x) {
    Font* f = rt::checkNotNull(font.get());
    const std::string_view s = text.view();
    double sum = 0;
    int32_t prev = -1;
    int32_t index = 0;
    for (size_t i = 0; i < s.size(); ++index) {
        const int32_t code = Font::nextCodePoint(s, i);
        rt::Ref<Character> g = f->getCharacter(code);
        const double a = g ? g->getXAdvance(prev) * scale : 0;
        if (sum + a * 0.5 > x) return index;
        sum += a;
        prev = code;
    }
    return index;
}

// The match is case-sensitive, and every other word centres.
int32_t CharacterPlacer::parse(const rt::String& word) {
    if (word.view() == "left") return LEFT;
    if (word.view() == "right") return RIGHT;
    return CENTER;
}

// Script callers may omit start and end of getWidth; the defaults 0 and -1 then measure the whole
// text.
void CharacterPlacer::reflect(rt::ClassBuilder<CharacterPlacer>& c) {
    c.name("com.brellwick.quonda.text.CharacterPlacer")
        .ctor<double, int32_t, double, bool>({rt::Dynamic(0), rt::Dynamic(0.0), rt::Dynamic(false)})
        .field("incCharacterHeight", &CharacterPlacer::incCharacterHeight)
        .field("startY", &CharacterPlacer::startY)
        .field("tx", &CharacterPlacer::tx)
        .field("width", &CharacterPlacer::width)
        .field("line", &CharacterPlacer::line)
        .field("alignment", &CharacterPlacer::alignment)
        .field("spacing", &CharacterPlacer::spacing)
        .method("place", &CharacterPlacer::place)
        .method("advance", &CharacterPlacer::advance)
        .method("getCurrentX", &CharacterPlacer::getCurrentX)
        .method("getCurrentY", &CharacterPlacer::getCurrentY)
        .method("reset", &CharacterPlacer::reset)
        .method("finish", &CharacterPlacer::finish)
        .method("newLine", &CharacterPlacer::newLine)
        .method("getLineHeight", &CharacterPlacer::getLineHeight)
        .method("lineWidth", &CharacterPlacer::lineWidth)
        .method("getOffsetX", &CharacterPlacer::getOffsetX)
        .method("getCharHeight", &CharacterPlacer::getCharHeight)
        .method("finishLine", &CharacterPlacer::finishLine)
        .staticMethod("getWidth", &CharacterPlacer::getWidth, {rt::Dynamic(0), rt::Dynamic(-1)})
        .staticMethod("getIndex", &CharacterPlacer::getIndex)
        .staticMethod("parse", &CharacterPlacer::parse)
        .constant("LEFT", rt::Dynamic(LEFT))
        .constant("CENTER", rt::Dynamic(CENTER))
        .constant("RIGHT", rt::Dynamic(RIGHT));
}

}  // namespace quonda::text
