/*
 * Checks font descriptions, glyph metrics, UTF-8 decoding and the font manager's shared entries.
 * Fonts are built from XML text, which some tests edit by finding and replacing a piece, so those
 * edits depend on the exact form the helper writes. Skipped entries and failed lookups are traced,
 * and a catcher collects the lines for counting. The rounding and smoothing switches and the
 * manager's map are static and outlive a test, so they are set back or replaced around their use.
 */
#include "quonda/common/Font.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "Registered.h"
#include "TextFixture.h"
#include "platform/Xml.h"
#include "quonda/common/Character.h"
#include "quonda/common/CharacterPos.h"
#include "quonda/common/FontAttributes.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/event/Event.h"
#include "runtime/Collector.h"
#include "runtime/IntMap.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"

namespace quonda::text {

using common::Character;
using common::CharacterPos;
using common::Font;
using common::FontManager;
using common::leadingInt;
using common::roundInt;

namespace {

// Fonts and their glyphs refer to each other, as do text objects and their listeners: the
// classes are registered before the first test so that the collector can walk them, and the
// cycles the tests leave are collected after the last one.
class CollectAtEnd : public ::testing::Environment {
public:
    void SetUp() override { test::registerTextTestClasses(); }
    void TearDown() override { rt::Collector::collect(); }
};

// GoogleTest takes ownership of the environment, so the plain new needs no delete. The call runs
// during static initialisation, and the pointer exists only to give it a place to happen.
[[maybe_unused]] const ::testing::Environment* const collectAtEnd =
    ::testing::AddGlobalTestEnvironment(new CollectAtEnd);

using test::fontXml;
using test::Glyph;
using test::makeFont;

TEST(FontTest, ThePageFileSitsInTheDescriptionsFolderWithoutDotDot) {
    struct Case {
        const char* path;
        const char* page;
        const char* file;
    };
    // The page name is appended to the folder part of the path. The ".." is taken out but the
    // slash after it stays, so "f/" and "/img/p.png" join with a double slash.
    const Case cases[] = {
        {"data/fonts/main.xml", "main_0.png", "data/fonts/main_0.png"},
        {"main.xml", "main_0.png", "main_0.png"},
        {"f/a.xml", "../img/p.png", "f//img/p.png"},
    };
    for (const Case& c : cases) {
        std::string xml = fontXml({});
        xml.replace(xml.find("page.png"), 8, c.page);
        EXPECT_EQ(makeFont(xml, c.path)->file.view(), c.file) << c.path;
    }
}

TEST(FontTest, InternalScalesApplyToMetricsButNotToRectangles) {
    test::TraceCatcher traces;
    // internalScale sets both axes and internalScaleX then overrides x, leaving 1 and 2. Size 16,
    // line height 32 and y offset 4 are doubled, while the baseline is kept as the share 24 / 32 =
    // 0.75.
    auto f = makeFont(fontXml({{65, 10, 10, 10, 3, 4}, {86, 9}}, 32, 24, 16, "internalScale='2' internalScaleX='1'",
                              "<kernings><kerning first='65' second='86' amount='-2'/></kernings>"));
    EXPECT_EQ(f->internalScaleX, 1);
    EXPECT_EQ(f->internalScaleY, 2);
    EXPECT_EQ(f->size, 32);
    EXPECT_EQ(f->lineHeight, 64);
    EXPECT_DOUBLE_EQ(f->baseline, 0.75);
    auto a = f->getCharacter(65);
    EXPECT_EQ(a->xoffset, 3);
    EXPECT_EQ(a->yoffset, 8);
    EXPECT_EQ(a->xadvance, 10);
    EXPECT_EQ(a->width, 10);
    EXPECT_EQ(a->getWidth(), 10);
    // The stored rectangle stays as written and the getter applies the scale: 10 * 2 = 20.
    EXPECT_EQ(a->getHeight(), 20);
    EXPECT_EQ(f->getLineHeight(32), 64);
    EXPECT_EQ(f->getLineHeight(64), 128);
}

TEST(FontTest, ADescriptionMissingARequiredPartIsRefused) {
    const std::string full = fontXml({});
    for (const char* part :
         {"<info face='Test' size='16.000000'/>", "<pages><page id='0' file='page.png'/></pages>", "<chars></chars>"}) {
        std::string xml = full;
        const size_t at = xml.find(part);
        // This has to stop the test, because erasing at npos would throw std::out_of_range.
        ASSERT_NE(at, std::string::npos) << part;
        xml.erase(at, std::string(part).size());
        EXPECT_THROW(makeFont(xml), rt::ScriptException) << part;
    }
    std::string noCommon = full;
    noCommon.erase(noCommon.find("<common"), noCommon.find("<pages>") - noCommon.find("<common"));
    EXPECT_THROW(makeFont(noCommon), rt::ScriptException);
    EXPECT_THROW(rt::make<Font>(nullptr, "f.fnt"), rt::ScriptException);
    EXPECT_NO_THROW(makeFont(full));
}

TEST(FontTest, ASizeOrLineHeightThatIsNotAboveZeroRefusesTheFont) {
    struct Case {
        const char* size;
        const char* lineHeight;
    };
    const Case cases[] = {{"16", "0"}, {"-1", "20"}, {"abc", "20"}, {"16", "-3"}, {"1e999", "20"}, {"16", "1e999"}};
    for (const Case& c : cases) {
        const std::string xml = "<font><info face='T' size='" + std::string(c.size) + "'/><common lineHeight='" +
                                c.lineHeight + "' base='10'/><pages><page file='p.png'/></pages><chars/></font>";
        EXPECT_THROW(makeFont(xml), rt::ScriptException) << c.size << " " << c.lineHeight;
    }
    // The limit is zero, not one: line height 0.5 and size 0.25 load, and a baseline of 0 is
    // accepted.
    EXPECT_NO_THROW(makeFont(fontXml({}, 0.5, 0, 0.25)));
}

TEST(FontTest, CodesOutsideUnicodeAreSkippedWithAWarningEach) {
    test::TraceCatcher traces;
    // Codes 0 and 0x10FFFF are the edges of the range and stay, which with 65 makes three glyphs.
    // -5, 0x110000 and the kerning code -1 give one warning each. Code 66 has no glyph here, yet
    // its pair is kept, since the pair is stored on 65.
    auto f = makeFont(fontXml({{-5, 1}, {0x110000, 1}, {65, 10}, {0x10FFFF, 1}, {0, 1}}, 20, 15, 16, "",
                              "<kernings><kerning first='-1' second='65' amount='3'/>"
                              "<kerning first='66' second='65' amount='-2'/></kernings>"));
    std::string big = fontXml({{66, 10}});
    // This id does not fit 32 bits and clamps to 2147483647, which is past Unicode, so the glyph
    // is skipped with the fourth warning.
    big.replace(big.find("id='66'"), 7, "id='99999999999'");
    auto g = makeFont(big);
    EXPECT_EQ(f->characters->size(), 3u);
    EXPECT_EQ(g->characters->size(), 0u);
    EXPECT_EQ(f->getCharacter(65)->getKerning(66), -2);
    EXPECT_EQ(f->getCharacter(65)->getKerning(-1), 0);
    ASSERT_EQ(traces.lines->size(), 4u);
    for (const std::string& line : *traces.lines) EXPECT_EQ(line.rfind("WARNING: ", 0), 0u) << line;
    EXPECT_NE(traces.lines->at(3).find("2147483647"), std::string::npos) << traces.lines->at(3);
}

TEST(FontTest, GlyphTablesStopAt65536Elements) {
    test::TraceCatcher traces;
    std::string xml = fontXml({});
    std::string chars;
    // The first 65536 ids are kept and the other 4464 dropped, with one warning for all of them.
    for (int id = 1; id <= 70000; ++id) chars += "<char id='" + std::to_string(id) + "'/>";
    xml.replace(xml.find("</chars>"), 0, chars);
    auto f = makeFont(xml);
    EXPECT_EQ(f->characters->size(), 65536u);
    EXPECT_TRUE(f->characters->exists(65536));
    EXPECT_FALSE(f->characters->exists(65537));
    ASSERT_EQ(traces.lines->size(), 1u);
    EXPECT_EQ(traces.lines->at(0).rfind("WARNING: ", 0), 0u);
}

TEST(FontTest, NumbersThatOverflowClamp) {
    struct IntCase {
        const char* text;
        int32_t value;
    };
    // Decimal text clamps to the ends of int32_t, but hexadecimal text can fill the sign bit, so
    // 0xFFFFFFFF is -1 and not the maximum. Reading stops at the first character that is no digit,
    // and no digits give 0.
    const IntCase ints[] = {{"99999999999", INT32_MAX},  {"-99999999999", INT32_MIN}, {"2147483647", INT32_MAX},
                            {"-2147483648", INT32_MIN},  {"0xFFFFFFFF", -1},          {"0x1FFFFFFFFF", -1},
                            {"0x7FFFFFFF", INT32_MAX},   {"12abc", 12},               {"x", 0}};
    for (const IntCase& c : ints) EXPECT_EQ(leadingInt(c.text), c.value) << c.text;
    struct RoundCase {
        double v;
        int32_t value;
    };
    // Halves go towards positive infinity, so -2.5 gives -2 and not -3. NaN and values out of
    // range need their own results, because converting them to an integer is undefined in C++.
    const RoundCase rounds[] = {{std::nan(""), 0}, {1e20, INT32_MAX}, {-1e20, INT32_MIN}, {2.5, 3}, {-2.5, -2}};
    for (const RoundCase& c : rounds) EXPECT_EQ(roundInt(c.v), c.value) << c.v;
}

TEST(FontTest, SmoothIsTrueOrOneElseFalseAndTheDefaultWhenMissing) {
    struct Case {
        const char* attr;
        bool smooth;
    };
    // The comparison is exact, so an attribute that is present but empty or in capitals means
    // false; a missing one takes Font::SMOOTH.
    const Case cases[] = {{"smooth='true'", true}, {"smooth='1'", true}, {"smooth='TRUE'", false},
                          {"smooth='yes'", false}, {"smooth=''", false}, {"", true}};
    for (const Case& c : cases) {
        std::string xml = fontXml({});
        xml.replace(xml.find("<info "), 6, std::string("<info ") + c.attr + " ");
        EXPECT_EQ(makeFont(xml)->smooth, c.smooth) << c.attr;
    }
    Font::SMOOTH = false;
    EXPECT_FALSE(makeFont(fontXml({}))->smooth);
    Font::SMOOTH = true;
}

TEST(FontTest, GlyphsTakeTheFontWideOffsetAndTheLaterOfTwoIds) {
    // The second entry for 65 replaces the first, so the advance is 12 * 2 = 24 and not 20.
    auto f = makeFont(fontXml({{65, 10, 8, 10, 1, 2}, {65, 12, 8, 10, 1, 2}}, 20, 15, 16, "internalScaleX='2'"));
    EXPECT_EQ(f->getCharacter(65)->xadvance, 24);
    std::string xml = fontXml({{65, 10, 8, 10, 1, 2}}, 20, 15, 16, "internalScaleX='2'");
    xml.replace(xml.find("<common "), 8, "<common xoffset='1' yoffset='3' ");
    auto g = makeFont(xml)->getCharacter(65);
    // The font-wide offset is scaled along with the glyph's own: (1 + 1) * 2 = 4. The y scale is
    // still 1, which gives 2 + 3 = 5.
    EXPECT_EQ(g->xoffset, 2 + 2);
    EXPECT_EQ(g->yoffset, 2 + 3);
}

TEST(FontTest, KerningIsStoredOnTheSecondGlyphUnderTheFirst) {
    // The glyph being placed looks up the code before it, so 86 after 65 advances 9 - 2 = 7 and
    // shifts by -2, while 65 after 86 is unchanged. The pair for 99 has no glyph to be stored on
    // and is dropped.
    auto f = makeFont(fontXml({{65, 10}, {86, 9}}, 20, 15, 16, "",
                              "<kernings><kerning first='65' second='86' amount='-2'/>"
                              "<kerning first='65' second='99' amount='-7'/></kernings>"));
    auto v = f->getCharacter(86);
    EXPECT_EQ(v->getXAdvance(65), 7);
    EXPECT_EQ(v->getXOffset(65), -2);
    EXPECT_EQ(v->getXAdvance(66), 9);
    EXPECT_EQ(v->getXAdvance(), 9);
    EXPECT_EQ(f->getCharacter(65)->getKerning(86), 0);
    EXPECT_EQ(f->stringWidth("AV"), 10 + 7);
    EXPECT_EQ(f->stringWidth(""), 0);
    // A glyph built without an element has no kerning map and ignores kerning.
    auto bare = rt::make<Character>(nullptr, f);
    bare->addKerning(65, 3);
    EXPECT_EQ(bare->getKerning(65), 0);
    EXPECT_FALSE(bare->isDisplayable());
}

TEST(FontTest, MissingCodesFrom33OnAreTracedAndSurrogatePairsAreOneCode) {
    test::TraceCatcher traces;
    auto f = makeFont(fontXml({{65, 10}, {32, 5, 0, 0}, {128512, 20}}));
    EXPECT_FALSE(f->getCharacter(9));
    EXPECT_TRUE(traces.lines->empty());
    EXPECT_FALSE(f->getCharacter(66));
    ASSERT_EQ(traces.lines->size(), 1u);
    EXPECT_EQ(traces.lines->at(0), "Character not found: 66");
    // The space has a glyph, but its rectangle is empty. Code 67 below has none, and asking
    // whether it can be displayed traces it just as a lookup does.
    EXPECT_FALSE(f->canDisplay(32));
    EXPECT_TRUE(f->canDisplay(65));
    EXPECT_FALSE(f->canDisplay(67));
    EXPECT_EQ(f->stringWidth("\xF0\x9F\x98\x80"), 20);
    // The same code written as a UTF-16 pair in UTF-8 form is one lookup too.
    EXPECT_EQ(f->stringWidth("\xED\xA0\xBD\xED\xB8\x80"), 20);
    // Each missing code is told once.
    EXPECT_FALSE(f->getCharacter(66));
    EXPECT_EQ(*traces.lines, (std::vector<std::string>{"Character not found: 66", "Character not found: 67"}));
}

TEST(FontTest, CodePointWalkNeverReadsPastTheEnd) {
    struct Case {
        std::string text;
        int count;
    };
    // A sequence that is cut off counts once per byte, so E4 B8 gives 2 and F0 9F 98 gives 3. ED
    // A0 BD is a whole three-byte form of a lone surrogate and counts once.
    const Case cases[] = {{"", 0},         {"ab", 2},           {"\xC3\xA9", 1},     {"\xC3", 1},
                          {"\xE4\xB8", 2}, {"\xF0\x9F\x98", 3}, {"\xED\xA0\xBD", 1}, {"\xFF\xFE", 2}};
    for (const Case& c : cases) EXPECT_EQ(Font::codePointCount(c.text), c.count) << c.text.size();
    // A stray byte is one replacement character, never the byte's own value.
    for (const char* bad : {"\xE9", "\xC3", "\x80", "\xFF", "\xF5\x80\x80\x80"}) {
        size_t i = 0;
        EXPECT_EQ(Font::nextCodePoint(bad, i), 0xFFFD) << bad;
    }
    // The position is given in code points and the result in bytes: 1 for the a and 2 for the é
    // make 3. A position past the end clamps to the text's size.
    EXPECT_EQ(Font::byteOffset("a\xC3\xA9z", 2), 3u);
    EXPECT_EQ(Font::byteOffset("ab", 9), 2u);
}

// Only well-formed UTF-8 gives its code. A mod's name of overlong forms ("C0 BC" for "<")
// was drawn as "<script>", and a lone high surrogate swallowed the character after it: an
// overlong form, a lone surrogate and a code past U+10FFFF are each one replacement
// character, and what follows reads for itself. A surrogate pair still makes one code.
TEST(FontTest, OnlyWellFormedUtf8GivesItsCode) {
    constexpr int32_t R = 0xFFFD;
    struct Case {
        std::string text;
        std::vector<int32_t> codes;
    };
    // Literals are split before "A" because A is a hex digit and would be read into the escape. F4
    // 8F BF BF is the last valid code and F4 90 80 80 the first one above it; ED 9F BF is the last
    // code before the surrogates.
    const Case cases[] = {
        {"\xC0\xBCs\xC0\xBE", {R, 's', R}},
        {"\xC1\xBF", {R}},
        {"\xE0\x80\xBC", {R}},
        {"\xF0\x80\x80\xBC", {R}},
        {"\xF0\x8D\xA0\x80", {R}},
        {"\xED\xA0\xBD" "A", {R, 'A'}},
        {"\xED\xA0\xBD\xED\xA0\xBD\xED\xB8\x80", {R, 0x1F600}},
        {"\xED\xB8\x80" "A", {R, 'A'}},
        {"\xF4\x90\x80\x80", {R}},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", {0xE9, 0x20AC, 0x1F600, 0x10FFFF}},
        {"\xED\xA0\xBD\xED\xB8\x80", {0x1F600}},
        {"\xED\x9F\xBF", {0xD7FF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.text));
        std::vector<int32_t> codes;
        for (size_t i = 0; i < c.text.size();) codes.push_back(Font::nextCodePoint(c.text, i));
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(Font::codePointCount(c.text), static_cast<int32_t>(c.codes.size()));
    }
}

TEST(FontTest, GlyphSizesRoundHalvesUpWhileRoundIsOn) {
    auto f = makeFont(fontXml({{65, 10, 7, 7}}, 20, 15, 16, "internalScale='0.5'"));
    // The size is 7 * 0.5 = 3.5. The same glyph answers 4 and then 3.5, so the switch is consulted
    // on each read and the rounded size is not stored.
    EXPECT_EQ(f->getCharacter(65)->getWidth(), 4);
    CharacterPos::ROUND = false;
    EXPECT_EQ(f->getCharacter(65)->getWidth(), 3.5);
    CharacterPos::ROUND = true;
}

class FontManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh map and an empty default keep fonts set by one test out of the next; the test
        // that expects reset to throw depends on this.
        FontManager::font_map = rt::make<rt::StringMap>();
        FontManager::defaultFont = rt::make<common::mutable_::Mutable>();
    }
    // Records the old values the observable announces.
    static std::shared_ptr<std::vector<rt::Dynamic>> listen(common::mutable_::Mutable* m) {
        auto heard = std::make_shared<std::vector<rt::Dynamic>>();
        // The value is read when the event runs. The listener holds m as a plain pointer, so the
        // entry has to outlive every notification.
        m->addEventListener(rt::String("updated"), rt::makeFunction(
                                                       [heard, m](rt::Args) {
                                                           heard->push_back(m->value);
                                                           return rt::Dynamic();
                                                       },
                                                       1));
        return heard;
    }
    rt::Ref<Font> d = makeFont(fontXml({}, 21.5));
    rt::Ref<Font> t = makeFont(fontXml({}));
};

TEST_F(FontManagerTest, SetMakesOneEntryPerNameAndNotifiesOnlyChanges) {
    EXPECT_FALSE(FontManager::get("title"));
    FontManager::set("title", rt::Dynamic(t));
    auto entry = FontManager::get("title");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->get().as<Font>(), t.get());
    auto heard = listen(entry.get());
    FontManager::set("title", rt::Dynamic(t));
    EXPECT_TRUE(heard->empty());
    FontManager::set("title", rt::Dynamic(d));
    EXPECT_EQ(heard->size(), 1u);
    // Changing the font keeps the same entry object, so listeners added to it stay attached.
    EXPECT_EQ(FontManager::get("title").get(), entry.get());
    EXPECT_TRUE(FontManager::defaultFont->get().isNull());
}

TEST_F(FontManagerTest, DefaultSetsBothAndResetDropsNamedFonts) {
    EXPECT_THROW(FontManager::reset(), rt::ScriptException);
    EXPECT_THROW(FontManager::lineHeight(), rt::ScriptException);
    FontManager::set("default", rt::Dynamic(d));
    FontManager::set("title", rt::Dynamic(t));
    EXPECT_EQ(FontManager::defaultFont->get().as<Font>(), d.get());
    EXPECT_EQ(FontManager::lineHeight(), 22);
    auto heard = listen(FontManager::get("default").get());
    FontManager::reset();
    // The entry stays in the map and only loses its font.
    EXPECT_TRUE(FontManager::get("title")->get().isNull());
    EXPECT_EQ(FontManager::get("default")->get().as<Font>(), d.get());
    EXPECT_EQ(FontManager::defaultFont->get().as<Font>(), d.get());
    // Reset notifies twice: the value is null at the first event and the font again at the second,
    // so a listener must cope with null in between.
    ASSERT_EQ(heard->size(), 2u);
    EXPECT_TRUE(heard->at(0).isNull());
    EXPECT_EQ(heard->at(1).as<Font>(), d.get());
}

}  // namespace
}  // namespace quonda::text
