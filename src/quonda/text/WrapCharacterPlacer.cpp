/*
 * Breaks glyphs into lines below each other on top of the base placer, which lays out a single
 * line. ty is the top of the current line and currentLine its number; place adds both to each
 * glyph and, once the line is too wide, moves its tail down. finish closes the last line, after
 * which ty is the height of the whole text.
 */
#include "quonda/text/WrapCharacterPlacer.h"

#include <algorithm>

#include "quonda/common/Character.h"
#include "quonda/common/CharacterPos.h"
#include "quonda/common/Font.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::text {

using common::Character;
using common::CharacterPos;
using common::Font;

WrapCharacterPlacer::WrapCharacterPlacer(double width, int32_t alignment, bool wordWrap, double linePadding,
                                         bool incCharacterHeight)
    : CharacterPlacer(width, alignment, 0, incCharacterHeight), wordWrap(wordWrap), linePadding(linePadding) {}

rt::Ref<CharacterPos> WrapCharacterPlacer::place(const rt::Ref<Character>& glyph, int32_t previous, double scale,
                                                 int32_t code) {
    rt::Ref<CharacterPos> pos = CharacterPlacer::place(glyph, previous, scale, code);
    pos->line = currentLine;
    pos->set_y(pos->get_y() + ty);
    // A line that fills the width exactly still fits. The check runs once for each placed glyph,
    // so a glyph wider than the whole line moves down once and then stays.
    if (!(tx > width)) return pos;
    rt::Ref<rt::ArrayObj> moved;
    if (wordWrap) {
        moved = wrapLine();
    } else {
        rt::Dynamic last = line->items.back();
        line->items.pop_back();
        posOf(last)->line = rt::wrapAdd(posOf(last)->line, 1);
        moved = rt::makeArray({last});
    }
    // The order matters: advanceLine must close the line while it holds only the glyphs that stay,
    // and the moved ones become the current line afterwards.
    const double oldTy = ty;
    advanceLine();
    line = moved;
    if (moved->items.empty()) return pos;
    auto* first = posOf(moved->items[0]);
    // Shifts the tail so that its first glyph starts at its own scaled offset. With that glyph at
    // x 180, an offset of 2 and scale 1, dx is -178, and a tx of 210 becomes 32.
    const double dx = first->character->getXOffset(-1) * first->scale - first->get_x();
    tx += dx;
    // The moved glyphs already carry the old ty from place, so only the difference is added.
    const double dy = ty - oldTy;
    for (const rt::Dynamic& v : moved->items) {
        auto* p = posOf(v);
        p->set_x(p->get_x() + dx);
        p->set_y(p->get_y() + dy);
    }
    return pos;
}

void WrapCharacterPlacer::reset() {
    CharacterPlacer::reset();
    ty = 0;
    currentLine = 0;
}

// Leaves the closed glyphs in line; a caller that goes on placing must set a new line itself, as
// place does.
void WrapCharacterPlacer::advanceLine() {
    ty += finishLine();
    currentLine = rt::wrapAdd(currentLine, 1);
}

// An empty line still takes the height of its font. With a line height of 20, scale 1 and padding
// 4, a line whose glyphs need 18 advances by 24.
void WrapCharacterPlacer::newLine(const rt::Ref<Font>& font, double scale) {
    tx = 0;
    const double h = std::max(getLineHeight(font, scale), finishLine());
    ty += h;
    currentLine = rt::wrapAdd(currentLine, 1);
    line = rt::makeArray();
}

double WrapCharacterPlacer::getLineHeight(const rt::Ref<Font>& font, double scale) {
    return (font ? font->lineHeight * scale : 0) + linePadding;
}

// Searches backwards for the last glyph that is not displayable, usually a space, and moves what
// follows it. For "ab cd" the space is at index 2: c and d move, a and b stay, and the space
// belongs to neither line.
rt::Ref<rt::ArrayObj> WrapCharacterPlacer::wrapLine() {
    auto& items = rt::checkNotNull(line.get())->items;
    const int64_t n = static_cast<int64_t>(items.size());
    if (n == 0) return rt::makeArray();
    int64_t i = n - 1;
    while (i >= 0 && posOf(items[i])->character->isDisplayable()) --i;
    // With no break, or only one at the very start, there is no word to leave behind, so just the
    // last glyph moves and a long word is cut.
    if (i <= 0) {
        rt::Dynamic last = items.back();
        items.pop_back();
        posOf(last)->line = rt::wrapAdd(posOf(last)->line, 1);
        return rt::makeArray({last});
    }
    std::vector<rt::Dynamic> moved(items.begin() + i + 1, items.end());
    for (const rt::Dynamic& v : moved) posOf(v)->line = rt::wrapAdd(posOf(v)->line, 1);
    // Cuts off the break itself, and the loop then drops blanks before it, so that they do not
    // count in the width of the finished line.
    items.resize(static_cast<size_t>(i));
    while (!items.empty() && !posOf(items.back())->character->isDisplayable()) items.pop_back();
    return rt::makeArray(std::move(moved));
}

void WrapCharacterPlacer::reflect(rt::ClassBuilder<WrapCharacterPlacer>& c) {
    c.name("com.brellwick.quonda.text.WrapCharacterPlacer")
        .parent<CharacterPlacer>()
        .ctor<double, int32_t, bool, double, bool>(
            {rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(0.0), rt::Dynamic(false)})
        .field("ty", &WrapCharacterPlacer::ty)
        .field("wordWrap", &WrapCharacterPlacer::wordWrap)
        .field("linePadding", &WrapCharacterPlacer::linePadding)
        .field("currentLine", &WrapCharacterPlacer::currentLine)
        .method("advanceLine", &WrapCharacterPlacer::advanceLine)
        .method("wrapLine", &WrapCharacterPlacer::wrapLine)
        .method("curHeight", &WrapCharacterPlacer::curHeight);
}

}  // namespace quonda::text
