/*
 * Checks the x, y and line number each glyph gets, using small fonts built from XML text so the
 * results can be worked out by hand. Tests place glyphs directly or through layout, which resets
 * the placer, walks the text by code point and finishes it. Wrapping and alignment can still move
 * a glyph before that finish, so layout's callers read positions afterwards. The static measuring
 * calls need no placer.
 */
#include "quonda/text/CharacterPlacer.h"

#include <gtest/gtest.h>

#include "TextFixture.h"
#include "quonda/common/Character.h"
#include "quonda/common/CharacterPos.h"
#include "quonda/text/WrapCharacterPlacer.h"
#include "runtime/ArrayObj.h"
#include "runtime/ScriptException.h"

namespace quonda::text {

using common::Character;
using common::CharacterPos;
using common::Font;

namespace {

using test::fontXml;
using test::makeFont;

// Places every code point of text as the text drawables do, collecting displayable glyphs.
std::vector<rt::Ref<CharacterPos>> layout(CharacterPlacer& p, const rt::Ref<Font>& f, std::string_view text,
                                          double scale = 1) {
    std::vector<rt::Ref<CharacterPos>> out;
    p.reset();
    int32_t prev = -1;
    for (size_t i = 0; i < text.size();) {
        const int32_t c = Font::nextCodePoint(text, i);
        rt::Ref<Character> g = f->getCharacter(c);
        if (c == 10) p.newLine(f, scale);
        if (g) {
            // The reference is shared with the placer, so a glyph that a later wrap carries to the
            // next line shows its new place here too.
            auto pos = p.place(g, prev, scale, c);
            if (g->isDisplayable()) out.push_back(pos);
        }
        prev = c;
    }
    p.finish();
    return out;
}

TEST(CharacterPlacerTest, SpacingAdvancesButIsNotCountedAfterTheLastGlyph) {
    // The first glyph sits at its offset 1, then the pen moves 10 + 2 to 12, where the second
    // lands; its 8 + 2 takes tx to 22. The width leaves out the last spacing and is 20.
    auto f = makeFont(fontXml({{65, 10, 8, 10, 1}, {66, 8, 8, 10, 0}}));
    CharacterPlacer p(100, 0, 2);
    p.place(f->getCharacter(65), -1, 1, 65);
    p.place(f->getCharacter(66), 65, 1, 66);
    auto* items = &p.line->items;
    EXPECT_EQ(items->at(0).as<CharacterPos>()->get_x(), 1);
    EXPECT_EQ(items->at(1).as<CharacterPos>()->get_x(), 12);
    EXPECT_EQ(p.tx, 22);
    EXPECT_EQ(p.lineWidth(), 20);
    p.reset();
    EXPECT_EQ(p.lineWidth(), 0);
    EXPECT_EQ(p.finishLine(), 0);
}

TEST(CharacterPlacerTest, AlignmentOffsetsRoundHalvesUp) {
    auto f = makeFont(fontXml({{65, 41}, {66, 120}}));
    struct Case {
        int code;
        int alignment;
        double x;
    };
    // The free space is 100 - 41 = 59: half of it, 29.5, rounds to 30, and right alignment takes
    // all 59. A line of 120 is wider than the box, so centring gives -20 / 2 = -10 and it sticks
    // out on both sides.
    const Case cases[] = {{65, 0, 0}, {65, 1, 30}, {65, 2, 59}, {66, 1, -10}};
    for (const Case& c : cases) {
        CharacterPlacer p(100, c.alignment);
        auto pos = p.place(f->getCharacter(c.code), -1, 1, c.code);
        p.finish();
        EXPECT_EQ(pos->get_x(), c.x) << c.code << " " << c.alignment;
    }
}

TEST(CharacterPlacerTest, GlyphsOfTwoFontsShareTheBaseline) {
    auto small = makeFont(fontXml({{65, 10}}, 16, 12));
    auto big = makeFont(fontXml({{66, 10, 8, 40}}, 32, 24));
    CharacterPlacer p(100);
    auto a = p.place(small->getCharacter(65), -1, 1, 65);
    auto b = p.place(big->getCharacter(66), -1, 1, 66);
    // The larger font sets the baseline at 24, so the small glyph, with its own at 12, moves down
    // by 24 - 12 = 12.
    EXPECT_EQ(p.finishLine(), 32);
    EXPECT_EQ(a->get_y(), 12);
    EXPECT_EQ(b->get_y(), 0);
    // A taller glyph than its line only counts with incCharacterHeight.
    CharacterPlacer tall(100, 0, 0, true);
    tall.place(big->getCharacter(66), -1, 1, 66);
    EXPECT_EQ(tall.finishLine(), 40);
}

TEST(CharacterPlacerTest, AnInlineGlyphClaimsItsHeightOverTheBaseline) {
    auto f = makeFont(fontXml({}, 32, 24));
    auto icon = rt::make<Character>(nullptr, f);
    icon->height = 30;
    icon->userData = rt::Dynamic(1);
    CharacterPlacer p(100);
    auto pos = p.place(icon, -1, 3, -1);
    // The baseline lies at 24 / 32 = 0.75 of the line, so a height of 30 standing on it needs a
    // line of 30 / 0.75 = 40. The scale of 3 does not enter into it.
    EXPECT_EQ(p.getCharHeight(pos.get()), 40);
}

TEST(CharacterPlacerTest, SingleLineIgnoresNewlinesAndWrappingStacksThem) {
    auto f = test::letters(20, 15);
    CharacterPlacer single(100);
    auto one = layout(single, f, "a\nb");
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[1]->get_x(), 10);
    EXPECT_EQ(one[1]->get_y(), 0);

    WrapCharacterPlacer wrap(100, 0, true, 2);
    auto two = layout(wrap, f, "a\n\nb");
    ASSERT_EQ(two.size(), 2u);
    // Each line takes 20 + 2, the empty one included, so b starts at 2 * 22 = 44 and the finished
    // text ends at 3 * 22 = 66.
    EXPECT_EQ(two[1]->get_x(), 0);
    EXPECT_EQ(two[1]->get_y(), 44);
    EXPECT_EQ(two[1]->line, 2);
    EXPECT_EQ(wrap.getCurrentY(), 66);
    layout(wrap, f, "");
    EXPECT_EQ(wrap.getCurrentY(), 0);
}

TEST(CharacterPlacerTest, WordWrapCarriesTheLastWord) {
    auto f = test::letters(20, 15);
    WrapCharacterPlacer p(50);
    auto out = layout(p, f, "aaa bbb");
    ASSERT_EQ(out.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(out[i]->line, 0);
        EXPECT_EQ(out[3 + i]->line, 1);
        EXPECT_EQ(out[3 + i]->get_x(), 10 * i);
        EXPECT_EQ(out[3 + i]->get_y(), 20);
    }
    EXPECT_EQ(p.currentLine, 2);
    EXPECT_EQ(p.getCurrentY(), 40);
}

TEST(CharacterPlacerTest, OverflowOnTheSpaceMovesTheNextGlyphAloneTwoLinesDown) {
    auto f = test::letters(20, 15);
    WrapCharacterPlacer p(50);
    // Five letters reach 50 exactly (no wrap); the space passes the width.
    auto out = layout(p, f, "aaaaa bb");
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[4]->line, 0);
    EXPECT_EQ(out[5]->line, 2);
    EXPECT_EQ(out[5]->get_x(), 0);
    EXPECT_EQ(out[6]->line, 2);
    EXPECT_EQ(out[6]->get_x(), 10);
    // The line number has risen by two but only one height of 20 was added, so y cannot be worked
    // out from the line number.
    EXPECT_EQ(out[5]->get_y(), 20);
}

TEST(CharacterPlacerTest, LongWordsAndNoWordWrapCutGlyphByGlyph) {
    auto f = test::letters(20, 15);
    for (bool wordWrap : {true, false}) {
        WrapCharacterPlacer p(25, 0, wordWrap);
        auto out = layout(p, f, wordWrap ? "abcdef" : "ab cd");
        std::vector<int> lines;
        for (auto& pos : out) lines.push_back(pos->line);
        // Two letters of 10 fit into 25 and a third would reach 30, so a word without a break
        // point is cut after every second glyph.
        EXPECT_EQ(lines, wordWrap ? std::vector<int>({0, 0, 1, 1, 2, 2}) : std::vector<int>({0, 0, 1, 1})) << wordWrap;
    }
    // A leading space is no break point.
    WrapCharacterPlacer lead(25);
    auto out = layout(lead, f, " abc");
    EXPECT_EQ(out.back()->line, 1);
    EXPECT_EQ(out[1]->line, 0);
}

TEST(CharacterPlacerTest, MeasuringAndHitTesting) {
    test::TraceCatcher traces;
    auto f = test::letters();
    EXPECT_EQ(CharacterPlacer::getWidth("abcd", f, 2), 80);
    EXPECT_EQ(CharacterPlacer::getWidth("abcd", f, 1, 2, 2), 0);
    EXPECT_EQ(CharacterPlacer::getWidth("abcd", f, 1, 1), 30);
    EXPECT_EQ(CharacterPlacer::getWidth("a\xC3\xA9z", f, 1, 0, 2), 10);
    struct Case {
        double x;
        int index;
    };
    // The index changes at the middle of a glyph: 4.9 is still before the first one, 5.1 is after
    // it. An x outside the text clamps to 0 or 3.
    const Case cases[] = {{-5, 0}, {4.9, 0}, {5.1, 1}, {29, 3}, {1000, 3}};
    for (const Case& c : cases) EXPECT_EQ(CharacterPlacer::getIndex("abc", f, 1, c.x), c.index) << c.x;
    EXPECT_EQ(CharacterPlacer::getIndex("", f, 1, 10), 0);
    for (const char* w : {"center", "Left", "", "middle"}) EXPECT_EQ(CharacterPlacer::parse(w), 1) << w;
    EXPECT_EQ(CharacterPlacer::parse(rt::String()), 1);
    EXPECT_EQ(CharacterPlacer::parse("left"), 0);
    EXPECT_EQ(CharacterPlacer::parse("right"), 2);
    EXPECT_EQ(traces.lines->size(), 1u);  // the é
}

TEST(CharacterPlacerTest, RoundingSnapsReadsAndFinishedPositions) {
    auto f = makeFont(fontXml({{65, 10, 8, 10, 10.4}}));
    CharacterPlacer p(100);
    auto pos = p.place(f->getCharacter(65), -1, 1, 65);
    EXPECT_EQ(pos->get_x(), 10);
    // Reading rounds, while the stored value keeps 10.4 until finish writes the rounded one back.
    EXPECT_EQ(pos->x_, 10.4);
    p.finish();
    EXPECT_EQ(pos->x_, 10);
    CharacterPos::ROUND = false;
    CharacterPlacer q(100);
    auto raw = q.place(f->getCharacter(65), -1, 1, 65);
    q.finish();
    EXPECT_DOUBLE_EQ(raw->get_x(), 10.4);
    CharacterPos::ROUND = true;
}

TEST(CharacterPlacerTest, ALineFilledWithOtherValuesByAScriptIsAScriptError) {
    auto f = test::letters();
    WrapCharacterPlacer p(100);
    p.place(f->getCharacter('a'), -1, 1, 'a');
    p.line->items.push_back(rt::Dynamic("not a glyph"));
    EXPECT_THROW(p.finishLine(), rt::ScriptException);
    p.line->items.back() = rt::Dynamic();
    EXPECT_THROW(p.wrapLine(), rt::ScriptException);
    // Without a line wrapLine throws, but finishLine treats it as empty and returns 0.
    p.line = nullptr;
    EXPECT_THROW(p.wrapLine(), rt::ScriptException);
    EXPECT_EQ(p.finishLine(), 0);
}

}  // namespace
}  // namespace quonda::text
