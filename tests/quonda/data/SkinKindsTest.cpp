/*
 * Loads skin elements from a mod's init XML and inspects the factories stored for them. For window
 * skins, the attributes and child elements decide the factory class; the tests find a skin by id
 * in the static tables and read its fields by name. Aliases, repeated ids and a skin that cannot
 * be built are covered too. An alias is resolved while its element is read, so the order of
 * elements in the XML affects the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFixture.h"
#include "quonda/common/mutable/Mutable.h"
#include "runtime/ArrayObj.h"
#include "runtime/Reflect.h"

namespace datatest {
namespace {

using quonda::data::ModHandler;

class SkinKindsTest : public DataFixture {
protected:
    bool loadCore(const std::string& init) {
        writeMod("data/core", "Core", "", init);
        return load();
    }
    // Comparing runtime class names as text lets the tests check the factory kind without
    // including the factory headers.
    static std::string classOf(const rt::Dynamic& v) { return rt::className(rt::classOf(v)).str(); }
    static rt::Dynamic field(const rt::Dynamic& v, const char* name) { return rt::readMember(v, name, false); }
    static std::string windowSkin(const char* id) { return classOf(ModHandler::window_ui->get(id)); }
};

// The outer width is written as 3 * 2 because attributes are evaluated as expressions, not just
// parsed as numbers. innerBounds has no attributes but is present, which is enough for the skin to
// be built.
constexpr const char* kBounds =
    "<outerBounds x=\"1\" y=\"2\" width=\"3 * 2\" height=\"8\"/><innerBounds/><centerBounds x=\"1\" y=\"1\" "
    "width=\"2\" height=\"2\"/>";

TEST_F(SkinKindsTest, WindowSkinsAreSolidNineSliceOrKnob) {
    folder->writePng("data/core/skin.png", 4, 4, 0xFF0000FF);
    auto fade = rt::make<quonda::common::mutable_::Mutable>();
    // The alpha attribute reaches this object through the global, so it must be set before the
    // load. Getting a Mutable there selects the alpha factory, which keeps the object itself and
    // not a number read from it.
    quonda::eventscript::EventHandler::setGlobal("fade", rt::Dynamic(fade));
    ASSERT_TRUE(loadCore(std::string("<windowUI id=\"solid\" color=\"0x80FF0000\"/>") +
                         "<windowUI id=\"clear\" color=\"0x80FF0000\" incAlpha=\"true\"/>" +
                         "<windowUI id=\"nine\" sheet=\"skin.png\" repeat=\"all\" include=\"left,top\">" + kBounds +
                         "</windowUI>" + "<windowUI id=\"nine2\" repeat=\"ALL\">" + kBounds + "</windowUI>" +
                         "<windowUI id=\"fading\" alpha=\"getGlobal('fade')\">" + kBounds + "</windowUI>" +
                         "<windowUI id=\"knob\"><outerBounds/><knobBounds top=\"1\" mid_st=\"2\" mid_end=\"3\"/>"
                         "</windowUI>" +
                         "<windowUI color=\"0\"/>"));
    // Without incAlpha the top byte is forced to FF, so 0x80FF0000 is stored as 0xFFFF0000; with
    // it, the 80 is kept.
    EXPECT_EQ(rt::argToInt(field(ModHandler::window_ui->get("solid"), "color")), static_cast<int32_t>(0xFFFF0000u));
    EXPECT_EQ(rt::argToInt(field(ModHandler::window_ui->get("clear"), "color")), static_cast<int32_t>(0x80FF0000u));
    const rt::Dynamic nine = ModHandler::window_ui->get("nine");
    EXPECT_EQ(windowSkin("nine"), "com.brellwick.quonda.ui.StretchDrawableFactory");
    // The word is case-sensitive: all gives 7, while ALL in nine2 gives 0. The include list
    // becomes a bit set, with left,top giving 5, and a missing list gives -1, which has all bits
    // set.
    EXPECT_EQ(rt::argToInt(field(nine, "repeat")), 7);
    EXPECT_EQ(rt::argToInt(field(nine, "include")), 5);
    EXPECT_EQ(rt::toText(field(field(nine, "rectangle"), "width")).str(), "-9993");
    const rt::Dynamic topLeft = field(nine, "tiles").as<rt::ArrayObj>()->items.at(0);
    // The two numbers are joined as text: x 1 and width 1 read 11. The knob check below works the
    // same way, where 3-3 is y 3, equal to mid_end, followed by height -3.
    EXPECT_EQ(rt::toText(field(topLeft, "x")).str() + rt::toText(field(topLeft, "width")).str(), "11");
    EXPECT_FALSE(field(nine, "sheet").isNull());
    EXPECT_EQ(rt::argToInt(field(ModHandler::window_ui->get("nine2"), "repeat")), 0);
    EXPECT_EQ(rt::argToInt(field(ModHandler::window_ui->get("nine2"), "include")), -1);
    EXPECT_EQ(windowSkin("fading"), "com.brellwick.quonda.ui.AlphaStretchDrawableFactory");
    EXPECT_TRUE(rt::dynamicEquals(field(ModHandler::window_ui->get("fading"), "alpha"), rt::Dynamic(fade)));
    const rt::Dynamic knob = ModHandler::window_ui->get("knob");
    EXPECT_EQ(windowSkin("knob"), "com.brellwick.quonda.ui.KnobDrawableFactory");
    const rt::Dynamic lowerStretch = field(knob, "tiles").as<rt::ArrayObj>()->items.at(3);
    EXPECT_EQ(rt::toText(field(lowerStretch, "y")).str() + rt::toText(field(lowerStretch, "height")).str(), "3-3");
    // Seven elements but six entries: the last one has no id and is not stored, and it is not
    // reported as a failure either.
    EXPECT_EQ(ModHandler::window_ui->size(), 6u);
    EXPECT_TRUE(lines.empty() || linesStartingWith("Failed").empty());
}

TEST_F(SkinKindsTest, AWindowSkinWithoutItsBoundsFailsTheModAndStoresNothing) {
    // load() still returns true when a mod fails. The failure does not stop the elements after it
    // either, so fine is stored although the mod ends up not enabled.
    ASSERT_TRUE(loadCore("<windowUI id=\"broken\"><outerBounds/></windowUI><windowUI id=\"fine\" color=\"1\"/>"));
    const std::vector<std::string> failed = linesStartingWith("Failed to load mod: Core\nFile: data/core/mod.xml\n");
    EXPECT_EQ(failed.size(), 1u);
    EXPECT_FALSE(ModHandler::window_ui->exists("broken"));
    EXPECT_TRUE(ModHandler::window_ui->exists("fine"));
    EXPECT_FALSE(ModHandler::modEnabled("core"));
}

TEST_F(SkinKindsTest, AliasesTakeTheSkinOfTheirMomentAndRepeatsAreReported) {
    ASSERT_TRUE(
        loadCore("<windowUI id=\"early\" equals=\"late\" color=\"1\"/><windowUI id=\"late\" color=\"2\"/>"
                 "<windowUI id=\"copy\" equals=\"late\"/><windowUI id=\"late\" color=\"3\"/>"
                 "<buttonUI id=\"b\"><look/></buttonUI><buttonUI id=\"b2\" equals=\"b\"/>"
                 "<buttonUI id=\"b3\" equals=\"none\"/><buttonUI id=\"b\"/>"
                 "<scrollUI id=\"s\"/><scrollUI id=\"s2\" equals=\"none\"/>"
                 "<progressUI id=\"p\"/><progressUI id=\"p2\" equals=\"none\"/>"));
    // When early is read, late does not exist yet, so it gets the same fallback as an unknown id,
    // and its own color is ignored.
    EXPECT_TRUE(rt::dynamicEquals(ModHandler::window_ui->get("early"), ModHandler::getWindowUI("nothing")));
    // copy was resolved while late still had color 2, and the later redefinition with 3 does not
    // reach it.
    EXPECT_EQ(rt::argToInt(field(ModHandler::window_ui->get("copy"), "color")), static_cast<int32_t>(0xFF000002u));
    EXPECT_EQ(rt::argToInt(field(ModHandler::getWindowUI("late"), "color")), static_cast<int32_t>(0xFF000003u));
    EXPECT_EQ(linesStartingWith("Overwrite "),
              (std::vector<std::string>{"Overwrite Window UI: late", "Overwrite Button UI: b"}));
    EXPECT_EQ(classOf(ModHandler::getButtonUI("b2")), "com.brellwick.quonda.ui.XMLButtonFactory");
    // b2 took the skin b had at that moment; the second b then replaced the table entry, so the
    // two are now different objects.
    EXPECT_FALSE(rt::dynamicEquals(ModHandler::getButtonUI("b2"), ModHandler::getButtonUI("b")));
    // An alias to a missing id stores the shared fallback object itself. Looking up an id that was
    // never declared, such as zz below, returns the fallback of its kind too.
    EXPECT_TRUE(rt::dynamicEquals(ModHandler::getButtonUI("b3"), ModHandler::unknown_button));
    EXPECT_EQ(classOf(ModHandler::unknown_button), "com.brellwick.quonda.ui.DefaultButtonFactory");
    EXPECT_EQ(classOf(ModHandler::getScrollUI("s")), "com.brellwick.quonda.ui.XMLScrollFactory");
    EXPECT_TRUE(rt::dynamicEquals(ModHandler::getScrollUI("s2"), ModHandler::unknown_scroll));
    EXPECT_EQ(classOf(ModHandler::getProgressUI("p")), "com.brellwick.quonda.ui.XMLProgressBarFactory");
    EXPECT_TRUE(rt::dynamicEquals(ModHandler::getProgressUI("p2"), ModHandler::unknown_progress));
    EXPECT_TRUE(rt::dynamicEquals(ModHandler::getProgressUI("zz"), ModHandler::unknown_progress));
}

}  // namespace
}  // namespace datatest
