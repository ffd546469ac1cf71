/*
 * Checks how text drawables turn strings into glyph quads, without drawing them. One fixture
 * installs a small default font, and the tests compare raw vertex floats with positions worked out
 * by hand: its letters are 8 x 10 and advance 10, a space advances 5. A second fixture binds a
 * drawable to a Mutable value, which it follows only while its reference count is above zero.
 * Fonts, rounding and default size are static state shared by the tests.
 */
#include "quonda/common/Character.h"
#include "quonda/text/TextDisplayable.h"

#include <gtest/gtest.h>

#include "TextFixture.h"
#include "platform/Image.h"
#include "quonda/common/CharacterPos.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/text/Text.h"
#include "quonda/text/TextFormat.h"
#include "runtime/ArrayObj.h"
#include "runtime/StringMap.h"

namespace quonda::text {

using common::CharacterPos;
using common::Font;
using common::FontManager;

namespace {

using common::mutable_::Mutable;
using test::fontXml;
using test::makeFont;

double num(const rt::Dynamic& v) {
    return v.asNumber();
}

class TextDisplayableTest : public ::testing::Test {
protected:
    // The static font table is replaced before each test. The page is 64 x 32, which is where
    // texture coordinates such as 8 / 64 and 10 / 32 come from.
    void SetUp() override {
        FontManager::font_map = rt::make<rt::StringMap>();
        FontManager::defaultFont = rt::make<Mutable>();
        font = test::letters(20, 15, 16);
        font->userData = rt::Dynamic(platform::Image::create(64, 32));
        FontManager::set("default", rt::Dynamic(font));
    }
    // The floats of one vertex of quad q of t.
    static std::vector<float> vertex(Text* t, int q, int corner) {
        auto a = t->vertices->lock();
        std::vector<float> v;
        // Four corners per quad, five floats per corner: x, y, u, v and the quad's index. Corner 0
        // is the top left, corner 3 the bottom right; quad 1, corner 0 starts at (4 * 1 + 0) * 5 =
        // 20.
        for (int i = 0; i < 5; ++i) v.push_back(static_cast<float>(a->get((4 * q + corner) * 5 + i).asNumber()));
        return v;
    }
    rt::Ref<Font> font;
};

// The space makes no quad but moves the pen from 10 to 15, so B starts at 15 and the width is 15 +
// 8 = 23. The index counts quads, not characters: B has 1, not 2.
TEST_F(TextDisplayableTest, SpacesAdvanceWithoutQuadsAndQuadsCarryTheirIndex) {
    auto d = rt::make<TextDisplayable>(100, false, rt::String("A B"));
    ASSERT_TRUE(d->text);
    EXPECT_EQ(d->text->quad_count, 2);
    EXPECT_EQ(vertex(d->text.get(), 0, 3), (std::vector<float>{8, 10, 8.f / 64, 10.f / 32, 0}));
    EXPECT_EQ(vertex(d->text.get(), 1, 0), (std::vector<float>{15, 0, 0, 0, 1}));
    auto* b = d->getBounds().get();
    EXPECT_EQ(num(b->x), 0);
    EXPECT_EQ(num(b->width), 23);
    EXPECT_EQ(num(b->height), 10);
    EXPECT_TRUE(d->canRender());
}

// A string without quads leaves no Text; one that still has some is laid out in the Text already
// there.
TEST_F(TextDisplayableTest, EmptyNullAndRepeatedStrings) {
    auto d = rt::make<TextDisplayable>(100, false, rt::String());
    EXPECT_FALSE(d->text);
    EXPECT_FALSE(d->canRender());
    EXPECT_EQ(num(d->getBounds()->width), 0);
    d->setText("abc");
    Text* first = d->text.get();
    d->setText("abd");
    EXPECT_EQ(d->text.get(), first);
    EXPECT_EQ(d->text->quad_count, 3);
    d->setText("");
    EXPECT_FALSE(d->text);
    EXPECT_EQ(d->getText().view(), "");
}

// Position 10.4, 3.5 rounds to 10, 4. At scale 2 the far corner is 10 + 10 * 2 * 0.5 = 20 across
// and 4 + 12 * 2 * 1 = 28 down.
TEST_F(TextDisplayableTest, QuadsRoundPositionsButNotSizes) {
    auto f = makeFont(fontXml({{65, 10, 10, 12, 10.4, 3.5}}, 20, 15, 16, "internalScaleX='0.5' internalScaleY='1'"));
    f->userData = rt::Dynamic(platform::Image::create(64, 64));
    auto pos = rt::make<CharacterPos>(f->getCharacter(65), 10.4, 3.5, 2, 65, 0);
    auto chars = rt::makeArray({rt::Dynamic(pos)});
    auto t = rt::make<Text>(f, chars);
    EXPECT_EQ(vertex(t.get(), 0, 0)[0], 10);
    EXPECT_EQ(vertex(t.get(), 0, 0)[1], 4);
    EXPECT_EQ(vertex(t.get(), 0, 3)[0], 20);
    EXPECT_EQ(vertex(t.get(), 0, 3)[1], 28);
    CharacterPos::ROUND = false;
    t->updateQuads(f, chars);
    CharacterPos::ROUND = true;
    EXPECT_FLOAT_EQ(vertex(t.get(), 0, 0)[0], 10.4f);
    EXPECT_FLOAT_EQ(vertex(t.get(), 0, 0)[1], 3.5f);
}

TEST_F(TextDisplayableTest, NewlinesStackOnlyInMultilineText) {
    for (bool multiline : {true, false}) {
        auto d = rt::make<TextDisplayable>(100, multiline, rt::String("a\nb"));
        ASSERT_EQ(d->text->quad_count, 2);
        const auto b = vertex(d->text.get(), 1, 0);
        EXPECT_EQ(b[0], multiline ? 0 : 10) << multiline;
        EXPECT_EQ(b[1], multiline ? 20 : 0) << multiline;
    }
}

// The three escaped bytes are one character, 20013. It gets one trace even though a second layout
// meets it again; the tab gets neither quad nor trace.
TEST_F(TextDisplayableTest, MissingGlyphsAreSkippedAndTracedOnce) {
    test::TraceCatcher traces;
    auto d = rt::make<TextDisplayable>(100, false, rt::String("a\xE4\xB8\xAD\tb"));
    EXPECT_EQ(d->text->quad_count, 2);
    d->setText("\xE4\xB8\xAD");
    EXPECT_FALSE(d->text);
    EXPECT_EQ(*traces.lines, (std::vector<std::string>{"Character not found: 20013"}));
}

// A long typed line of characters the font lacks, laid out again as it grows, leaves a
// bounded trace: each code once, then one line for the rest.
TEST_F(TextDisplayableTest, ALongLineOfMissingCharactersTracesABoundedCount) {
    test::TraceCatcher traces;
    std::string typed;
    for (int32_t code = 0x4E00; code < 0x4E00 + 2000; ++code) {
        // Three UTF-8 bytes, the form for codes from 0x800 to 0xFFFF: 0x4E00 becomes E4 B8 80.
        typed += static_cast<char>(0xE0 | (code >> 12));
        typed += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        typed += static_cast<char>(0x80 | (code & 0x3F));
    }
    auto d = rt::make<TextDisplayable>(100, false, rt::String(typed));
    d->setText(rt::String(typed + typed));
    ASSERT_EQ(traces.lines->size(), Font::MOST_MISSING_TRACED + 1);
    EXPECT_EQ(traces.lines->front(), "Character not found: 19968");
    EXPECT_NE(traces.lines->back().find("no more are reported"), std::string::npos) << traces.lines->back();
}

TEST_F(TextDisplayableTest, TheDefaultSizeIsReadAtConstruction) {
    auto before = rt::make<TextDisplayable>(100, false, rt::String());
    TextFormat::SIZE = 24;
    auto after = rt::make<TextDisplayable>(100, false, rt::String());
    // Static, so it is put back at once; each drawable keeps the size it was built with.
    TextFormat::SIZE = 16;
    EXPECT_EQ(before->size, 16);
    EXPECT_EQ(after->size, 24);
    // Size 32 on a 16 font draws twice as large.
    after->size = 32;
    after->setText("a");
    EXPECT_EQ(vertex(after->text.get(), 0, 3)[0], 16);
}

TEST_F(TextDisplayableTest, DestroyKeepsTheLayoutForTheNextShowing) {
    auto d = rt::make<TextDisplayable>(100, false, rt::String("ab"));
    d->incRef();
    d->decRef();
    EXPECT_TRUE(d->canRender());
    EXPECT_EQ(d->text->quad_count, 2);
    EXPECT_FALSE(d->text->vertices->vbo);
}

class MutableTextTest : public TextDisplayableTest {
protected:
    rt::Ref<Mutable> value = rt::make<Mutable>();
    rt::Ref<MutableTextDisplayable> d;
    void SetUp() override {
        TextDisplayableTest::SetUp();
        d = rt::make<MutableTextDisplayable>(100, false);
    }
    // Shows the drawable as a stage node would: counted, then asked whether it can draw.
    void show() {
        d->incRef();
        d->canRender();
    }
};

// The change to 7 comes while the drawable is not counted, so the text stays at 12 until show()
// catches up. A null value leaves nothing to draw.
TEST_F(MutableTextTest, FollowsItsValueOnlyWhileShown) {
    value->set(rt::Dynamic(5));
    d->setText(value);
    EXPECT_EQ(d->text->getText().view(), "5");
    show();
    value->set(rt::Dynamic(12));
    EXPECT_EQ(d->text->getText().view(), "12");
    d->decRef();
    EXPECT_FALSE(d->hasListener);
    value->set(rt::Dynamic(7));
    EXPECT_EQ(d->text->getText().view(), "12");
    show();
    EXPECT_EQ(d->text->getText().view(), "7");
    value->set(rt::Dynamic());
    EXPECT_FALSE(d->canRender());
}

TEST_F(MutableTextTest, RebindingMovesTheListenerAndCountsNeverGoNegative) {
    d->setText(value);
    show();
    d->setText(value);
    EXPECT_TRUE(d->hasListener);
    auto other = rt::make<Mutable>();
    other->set(rt::Dynamic("x"));
    // Another value drops the listener at once and brings its own text; the listener is back after
    // canRender() and a further reference.
    d->setText(other);
    EXPECT_FALSE(d->hasListener);
    value->set(rt::Dynamic("ignored"));
    EXPECT_EQ(d->text->getText().view(), "x");
    d->canRender();
    d->incRef();
    d->decRef();
    EXPECT_TRUE(d->hasListener);
    d->decRef();
    // One release more than there were references: the count must stop at zero.
    d->decRef();
    EXPECT_EQ(d->refCount, 0);
    EXPECT_FALSE(d->hasListener);
}

TEST_F(MutableTextTest, AReplacedFontReLaysTheSameString) {
    value->set(rt::Dynamic("ab"));
    d->setText(value);
    show();
    auto wide = makeFont(fontXml({{'a', 30}, {'b', 30}}));
    wide->userData = rt::Dynamic(platform::Image::create(64, 64));
    FontManager::set("default", rt::Dynamic(wide));
    // The drawable has taken up the replaced font after this call: b sits at the new advance of
    // 30. Size and colour set afterwards leave these quads alone.
    d->canRender();
    EXPECT_EQ(d->getFont().get(), wide.get());
    EXPECT_EQ(vertex(d->text->text.get(), 1, 0)[0], 30);
    d->setSize(32);
    d->setColor(0x80FF0000);
    EXPECT_EQ(vertex(d->text->text.get(), 1, 0)[0], 30);
    EXPECT_EQ(d->getColor(), static_cast<int32_t>(0x80FF0000));
}

}  // namespace
}  // namespace quonda::text
