#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "ControlsFixture.h"
#include "platform/Xml.h"
#include "quonda/common/Font.h"
#include "quonda/common/FontManager.h"
#include "quonda/controls/AxisKey.h"
#include "quonda/controls/ControllerKey.h"
#include "quonda/controls/MouseKey.h"
#include "quonda/display/CompoundDisplayable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/display/TransformedDisplayable.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/text/Register.h"
#include "quonda/tile/Register.h"
#include "quonda/tile/TileBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "support/ScriptError.h"

namespace quonda::controls::test {

namespace {

rt::Dynamic& lastDrawable() {
    static rt::Dynamic& d = *new rt::Dynamic();
    return d;
}

std::vector<std::string>& drawn() {
    static std::vector<std::string>& log = *new std::vector<std::string>();
    return log;
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::fabs(v) < 1e-9 ? 0.0 : v);
    return text;
}

// What a glyph's drawing finished into, after the cells the sheet logged: "turned" and the
// matrix for each turned part, "drawable" for anything else the key added (kept as the last
// drawable), the sheet's own cell marks left out.
void logParts(const rt::Dynamic& made) {
    std::vector<rt::Dynamic> parts;
    if (auto* compound = made.as<display::CompoundDisplayable>())
        parts = compound->displayables->items;
    else if (!made.isNull())
        parts.push_back(made);
    for (const rt::Dynamic& d : parts) {
        if (d.as<display::RectangleDisplayable>()) continue;
        if (auto* t = d.as<display::TransformedDisplayable>()) {
            const renderer::Matrix2D& m = *t->matrix;
            drawn().push_back("turned " + number(m.a) + " " + number(m.b) + " " + number(m.c) + " " + number(m.d));
            continue;
        }
        lastDrawable() = d;
        drawn().emplace_back("drawable");
    }
}

// A key sheet of 20-pixel cells.
class SheetStandIn : public rt::RefObj {
    RT_CLASS(SheetStandIn)
public:
    int32_t tileWidth = 20, tileHeight = 20;
    // Logs the cell and marks it in the builder.
    void addTile(const rt::Ref<tile::TileBuilder>& b, int32_t column, int32_t row, double x, double y,
                 const rt::Dynamic&) {
        drawn().push_back("cell " + std::to_string(column) + "," + std::to_string(row) + " at " + number(x) + "," +
                          number(y));
        rt::checkNotNull(b.get())->addDisplayable(rt::Dynamic(rt::make<display::RectangleDisplayable>(0)));
    }
};

void SheetStandIn::reflect(rt::ClassBuilder<SheetStandIn>& c) {
    c.name("test.KeySheet")
        .ctor<>()
        .field("tileWidth", &SheetStandIn::tileWidth)
        .field("tileHeight", &SheetStandIn::tileHeight)
        .method("addTile", &SheetStandIn::addTile);
}

}  // namespace

class GlyphTest : public ControlsFixture {
protected:
    void SetUp() override {
        ControlsFixture::SetUp();
        tile::registerClasses();
        rt::registerClass<SheetStandIn>();
        AbstractKey::key_bitmap() = rt::Dynamic(rt::make<SheetStandIn>());
        drawn().clear();
    }
    void TearDown() override {
        AbstractKey::key_bitmap() = rt::Dynamic();
        lastDrawable() = rt::Dynamic();
        KeyboardKey::COLOR = 0x333333;
        ControlsFixture::TearDown();
    }
    Log glyph(AbstractKey& key, int32_t type = 0) {
        logParts(key.createDisplay(type));
        return take(drawn());
    }
};

TEST_F(GlyphTest, EachKindDrawsItsCellsInOrder) {
    EXPECT_EQ(glyph(*rt::make<ControllerKey>(6)), (Log{"cell 3,0 at -10,-10"}));
    EXPECT_EQ(glyph(*rt::make<ControllerKey>(12)), (Log{"cell 2,2 at -10,-10"}));
    EXPECT_EQ(glyph(*rt::make<MouseKey>(MouseKey::LEFT)), (Log{"cell 0,0 at -10,-10", "cell 4,0 at -10,-10"}));
    EXPECT_EQ(glyph(*rt::make<MouseKey>(MouseKey::MIDDLE)), (Log{"cell 0,0 at -10,-10", "cell 4,4 at -10,-10"}));
    // The right button is the left one mirrored about the cell's centre.
    EXPECT_EQ(glyph(*rt::make<MouseKey>(MouseKey::RIGHT)),
              (Log{"cell 0,0 at -10,-10", "cell 4,0 at -10,-10", "turned -1 0 0 1"}));
    // A keyboard key's cap and label: KeyboardLabelsAreSizedToTheCap, which gives the label
    // its font.
}

TEST_F(GlyphTest, AKeyWithoutACodeOrASheetCannotBeDrawn) {
    using testsupport::expectScriptError;
    // No key code, so no layout key to draw.
    expectScriptError([] { rt::make<KeyboardKey>()->createDisplay(0); }, "Null Object Reference");
    AbstractKey::key_bitmap() = rt::Dynamic();
    for (rt::Ref<AbstractKey> key : {rt::Ref<AbstractKey>(rt::make<ControllerKey>(0)),
                                     rt::Ref<AbstractKey>(rt::make<KeyboardKey>(38))})
        expectScriptError([&] { key->createDisplay(0); }, "Null Object Reference");
}

TEST_F(GlyphTest, StickArrowsTurnByDirection) {
    EXPECT_EQ(glyph(*rt::make<AxisKey>(0, true)), (Log{"cell 3,2 at -10,-10", "cell 2,4 at -10,-10"}));
    // The stick pushed up turns the right-pointing arrow onto (0, -1): up on the screen.
    EXPECT_EQ(glyph(*rt::make<AxisKey>(1, false)),
              (Log{"cell 3,2 at -10,-10", "cell 2,4 at -10,-10", "turned 0 -1 1 0"}));
    EXPECT_EQ(glyph(*rt::make<AxisKey>(1, true)),
              (Log{"cell 3,2 at -10,-10", "cell 2,4 at -10,-10", "turned 0 1 -1 0"}));
    EXPECT_EQ(glyph(*rt::make<AxisKey>(2, false)),
              (Log{"cell 4,2 at -10,-10", "cell 2,4 at -10,-10", "turned -1 0 0 -1"}));
    EXPECT_EQ(glyph(*rt::make<AxisKey>(4, true)), (Log{"cell 2,3 at -10,-10"}));
    EXPECT_EQ(glyph(*rt::make<AxisKey>(4, true), 1), (Log{"cell 2,3 at -10,-10"}));
    EXPECT_EQ(glyph(*rt::make<AxisKey>(1, false), 1), (Log{"cell 3,2 at -10,-10"}));
}

TEST_F(GlyphTest, GlyphsAreBuiltOnceAndKept) {
    auto stick = rt::make<AxisKey>(1, false);
    const rt::Dynamic withArrow = stick->createDisplay(0), plain = stick->createDisplay(1);
    ASSERT_FALSE(withArrow.isNull());
    EXPECT_NE(withArrow.asObject(), plain.asObject());
    take(drawn());
    EXPECT_EQ(stick->createDisplay(0).asObject(), withArrow.asObject());
    EXPECT_EQ(stick->createDisplay(1).asObject(), plain.asObject());
    EXPECT_TRUE(drawn().empty());
    auto button = rt::make<ControllerKey>(0);
    EXPECT_EQ(button->createDisplay(0).asObject(), button->createDisplay(5).asObject());

    // Bounds are one cell.
    auto bounds = button->getBounds();
    EXPECT_EQ(std::make_pair(bounds->width.asNumber(), bounds->height.asNumber()), std::make_pair(20.0, 20.0));
}

// A keyboard label fills at most three quarters of the cap's width and half its height, in
// the label colour of the time it was built.
TEST_F(GlyphTest, KeyboardLabelsAreSizedToTheCap) {
    text::registerClasses();
    // A font of size 32 in which the label "?KEY_W" (the layout's stand-in text for a key
    // it does not describe) measures 6 x 10 = 60.
    std::string chars;
    for (int c : {'?', 'K', 'E', 'Y', '_', 'W'})
        chars += "<char id='" + std::to_string(c) + "' x='0' y='0' width='8' height='10' xadvance='10'/>";
    const std::string xml =
        "<font><info face='T' size='32'/><common lineHeight='40' base='30'/><pages><page id='0' "
        "file='p.png'/></pages><chars>" +
        chars + "</chars></font>";
    common::FontManager::set(rt::String("default"),
                             rt::Dynamic(rt::make<common::Font>(platform::Xml::parse(rt::String(xml))->firstElement(),
                                                                rt::String("fonts/t.xml"))));
    auto* sheet = AbstractKey::key_bitmap().as<SheetStandIn>();
    sheet->tileWidth = sheet->tileHeight = 100;
    KeyboardKey::COLOR = 0x123456;
    EXPECT_EQ(glyph(*rt::make<KeyboardKey>('W')), (Log{"cell 1,0 at -50,-50", "drawable"}));
    const rt::Dynamic inner = rt::readMember(lastDrawable(), "text", true);
    // fit = floor(100 x 0.75 x 32 / 60 + 0.5) = 40, under half the cap (50).
    EXPECT_DOUBLE_EQ(rt::readMember(inner, "size", true).asNumber(), 40);
    EXPECT_DOUBLE_EQ(rt::readMember(rt::readMember(inner, "placer", true), "startY", true).asNumber(), -20);
    EXPECT_EQ(rt::readMember(inner, "color", true).asNumber(), 0x123456);

    // A small cap clamps the label to half its height.
    sheet->tileWidth = 400;
    sheet->tileHeight = 30;
    glyph(*rt::make<KeyboardKey>('W'));
    EXPECT_DOUBLE_EQ(rt::readMember(rt::readMember(lastDrawable(), "text", true), "size", true).asNumber(), 15);
    common::FontManager::reset();
}

}  // namespace quonda::controls::test
