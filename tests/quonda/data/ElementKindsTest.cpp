/*
 * Loads small sets of data elements through a full load and checks what the load leaves in the
 * shared tables for tiles, sounds, music, fonts, languages and window skins. Most tests call
 * loadCore, which writes a core mod around the given elements and loads it, then read the result
 * back through ModHandler's getters or the static tables. The order of the elements matters,
 * because later ones extend, alias or replace earlier ones. Repeated ids are checked through the
 * "Overwrite" lines among the text the fixture collects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFixture.h"
#include "quonda/common/Data.h"
#include "quonda/common/Font.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/LoaderHost.h"
#include "quonda/data/SkinMakers.h"
#include "quonda/data/SoundDefinitions.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/sound/Music.h"
#include "quonda/sound/Sound.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Tile.h"
#include "quonda/tile/TileAnimation.h"
#include "runtime/ArrayObj.h"
#include "runtime/Reflect.h"

namespace datatest {
namespace {

using quonda::data::ModHandler;

class ElementKindsTest : public DataFixture {
protected:
    void TearDown() override {
        // These tables are static and outlive a test. Left filled, they could turn a first
        // definition into a reported overwrite, or break the test that expects the sound and music
        // tables to be null.
        quonda::tile::Tile::tiles = rt::Dynamic();
        quonda::tile::AutoTileBitmap::bitmaps = rt::Dynamic();
        quonda::tile::AutoTileBitmap::xmls = rt::Dynamic();
        quonda::tile::TileAnimation::anims = rt::Dynamic();
        quonda::sound::Sound::sound = rt::Dynamic();
        quonda::sound::Sound::sound_volume = rt::Dynamic();
        quonda::sound::Music::music = rt::Dynamic();
        DataFixture::TearDown();
    }
    bool loadCore(const std::string& init) {
        // The empty third argument is the place for extra description elements such as requires;
        // init is the data that the mod runs when it is enabled.
        writeMod("data/core", "Core", "", init);
        return load();
    }
    // A bitmap font description with one page image beside it.
    void writeFont(const std::string& rel) {
        // The page is named without a folder, so the image must lie beside the font file: for
        // data/core/lang/font.xml that is data/core/lang/page.png.
        write(rel, "<font><info smooth=\"0\" size=\"16\"/><common lineHeight=\"20\"/><pages><page file=\"page.png\"/></pages><chars/></font>");
        folder->writePng((std::filesystem::path(rel).parent_path() / "page.png").string(), 2, 2, 0xFFFFFFFF);
    }
    static std::string firstChildAttr(const rt::Ref<quonda::eventscript::IXml>& view, const char* attr) {
        // The view must have a child element, because the result of firstElement is used without a
        // null check. Where elements are inherited, the first child tells whether the parent's
        // content or the element's own comes first.
        return rt::toText(rt::Dynamic(view->firstElement()->get(rt::String(attr)))).str();
    }
};

TEST_F(ElementKindsTest, TheTableHoldsTheEngineKindsInOrderThenTheGamesHook) {
    // The hook adds one name the table lacks and writes over one it already has, to show what each
    // does to the order.
    ModHandler::addActionEntries = rt::makeFunction([](rt::Args a) {
        auto* table = rt::argOr(a, 0).as<rt::StringMap>();
        table->set("item", rt::Dynamic(1));
        table->set("window", rt::Dynamic(2));
        return rt::Dynamic();
    });
    rt::Ref<rt::StringMap> table = ModHandler::createActionMap();
    std::vector<std::string> names;
    for (const rt::String& k : table->keys()) names.push_back(k.str());
    // Overwriting a key keeps its place: window stays fourth although the hook sets it last, while
    // the new item is appended as the twentieth name.
    EXPECT_EQ(names,
              (std::vector<std::string>{"entry",      "assetsLoaded", "data",          "window",          "lang",
                                        "font",       "tilesheet",    "tile",          "animation",       "volume",
                                        "sound",      "music",        "windowUI",      "buttonUI",        "scrollUI",
                                        "progressUI", "transition",   "readableImage", "generateMipmaps", "item"}));
    EXPECT_EQ(rt::toText(table->get("window")).str(), "2");
    // Another call gives a different map object, so changes made to one table do not show up in
    // the next.
    EXPECT_NE(ModHandler::createActionMap(), table);
}

TEST_F(ElementKindsTest, DataDeclaresATypeOnceAndNeverReplacesAKind) {
    // The first declaration of item wins and the second is ignored. The declaration for window
    // must not displace the engine's kind of that name, or the window element below would become a
    // plain data entry.
    ASSERT_TRUE(
        loadCore("<data type=\"item\">this.first = true;</data><data type=\"item\">this.second = true;</data>"
                 "<data type=\"window\"/><item id=\"a\"/><window id=\"w\"/>"));
    const rt::Dynamic item = ModHandler::getData("item", "a");
    // The script of the type declaration runs with the new entry as this, so the entry a carries
    // first; second stays null because its declaration never took effect.
    EXPECT_TRUE(rt::toBool(rt::readMember(item, "first", false)));
    EXPECT_TRUE(rt::readMember(item, "second", false).isNull());
    EXPECT_FALSE(ModHandler::getWindow("w").isNull());
    EXPECT_TRUE(ModHandler::getData("window", "w", false).isNull());
}

TEST_F(ElementKindsTest, WindowsMergeOntoEarlierOnesAndReportRepeats) {
    // The first window extends an id that does not exist and is still made from its own
    // attributes. The second w extends itself, which means merging onto the earlier w, while the
    // second x names no parent and so replaces the earlier one.
    ASSERT_TRUE(
        loadCore("<window id=\"first\" extends=\"none\" a=\"1\"/>"
                 "<window id=\"w\" a=\"1\" b=\"1\"/>"
                 "<window id=\"w\" extends=\"w\" b=\"2\"/>"
                 "<window id=\"x\" extends=\"w\"/><window id=\"x\"/>"));
    // Extending its own id is not counted as an overwrite, so w is missing from the reports.
    EXPECT_EQ(linesStartingWith("Overwrite Window: "), std::vector<std::string>{"Overwrite Window: x"});
    auto* w = ModHandler::getWindow("w").as<quonda::eventscript::IXml>();
    // a=1 comes from the earlier w and b=2 from the later one, which gives "12"; a plain
    // replacement would have lost a.
    EXPECT_EQ(w->get(rt::String("a")).str() + w->get(rt::String("b")).str(), "12");
    EXPECT_EQ(ModHandler::getWindow("first").as<quonda::eventscript::IXml>()->get(rt::String("a")).str(), "1");
}

TEST_F(ElementKindsTest, TilesSheetsAndAnimations) {
    folder->writePng("data/core/sheet.png", 4, 4, 0xFF00FF00);
    folder->writePng("data/core/other.png", 4, 4, 0xFF00FF00);
    // A plain sheet name is resolved against the mod's folder and {core} stands for data/core, so
    // both sheets end up under data/core. The last tile a points at itself, and c points at a tile
    // that is not defined.
    ASSERT_TRUE(
        loadCore("<tilesheet id=\"sheet.png\" name=\"s1\" width=\"8\"/>"
                 "<tilesheet id=\"{core}/other.png\" name=\"s2\" extends=\"s1\"/>"
                 "<tile id=\"a\" sheet=\"sheet.png\"/><tile id=\"b\" equals=\"a\"/>"
                 "<tile id=\"c\" equals=\"none\"/><tile id=\"a\" equals=\"a\"/>"
                 "<animation id=\"p\"><frame n=\"p\"/></animation>"
                 "<animation id=\"c\" extends=\"p\"><frame n=\"c\"/></animation>"
                 "<animation id=\"d\" extends=\"p\" extendAppend=\"false\"><frame n=\"d\"/></animation>"));
    using quonda::tile::AutoTileBitmap;
    using quonda::tile::Tile;
    auto* sheets = AutoTileBitmap::bitmaps.as<rt::StringMap>();
    ASSERT_TRUE(sheets);
    // Sheets are stored under their resolved path, not under their name attribute; the name is
    // what extends refers to.
    auto* s1 = sheets->get("data/core/sheet.png").as<AutoTileBitmap>();
    ASSERT_TRUE(s1);
    EXPECT_EQ(s1->tileWidth, 8);
    // The element gives a width of 8 and no height, so the height falls back to the default size.
    EXPECT_EQ(s1->tileHeight, Tile::DEFAULT_SIZE);
    EXPECT_FALSE(s1->image.isNull());
    // other.png has no width of its own; the 8 is inherited from s1.
    EXPECT_EQ(sheets->get("data/core/other.png").as<AutoTileBitmap>()->tileWidth, 8);
    // An equals entry shares the tile object it points at, so a and b compare equal. The later
    // redefinition of a as itself leaves that intact, though it is still reported as an overwrite.
    EXPECT_EQ(Tile::get("a"), Tile::get("b"));
    EXPECT_TRUE(Tile::get("a")->base);
    EXPECT_TRUE(Tile::exists("c"));  // an alias of a tile not defined yet
    EXPECT_EQ(linesStartingWith("Overwrite Tile: "), std::vector<std::string>{"Overwrite Tile: a"});
    using quonda::tile::TileAnimation;
    // By default the parent's frames come before the animation's own, so the first frame is p.
    // With extendAppend="false" the first frame is the animation's own, d.
    EXPECT_EQ(firstChildAttr(TileAnimation::get("c")->xml, "n"), "p");
    EXPECT_EQ(firstChildAttr(TileAnimation::get("d")->xml, "n"), "d");
}

TEST_F(ElementKindsTest, SoundsVolumesAndMusic) {
    // The order is part of the test: c3 takes its sound from click before click is defined again
    // with another path.
    ASSERT_TRUE(
        loadCore("<volume name=\"ui\" value=\"50\"/><volume name=\"half\"/>"
                 "<sound id=\"click\"/><sound id=\"c2\" path=\"{ui}/x.ogg\" count=\"3\"/>"
                 "<sound id=\"c3\" equals=\"click\"/><sound id=\"click\" path=\"again.ogg\"/>"
                 "<music id=\"p\"><track n=\"p\"/></music><music id=\"c\" extends=\"p\"><track n=\"c\"/></music>"
                 "<music id=\"p\" extends=\"p\"/>"));
    using quonda::sound::Sound;
    auto* volumes = Sound::sound_volume.as<rt::StringMap>();
    ASSERT_TRUE(volumes);
    // Volumes are written as percentages and stored as fractions, so 50 becomes 0.5. A volume
    // without a value makes no entry at all.
    EXPECT_DOUBLE_EQ(volumes->get("ui").asNumber(), 0.5);
    EXPECT_FALSE(volumes->exists("half"));
    auto* sounds = Sound::sound.as<rt::StringMap>();
    // Without a path the id serves as the path inside the mod's folder, giving data/core/click. c3
    // keeps that sound even though click itself later moves to data/core/again.ogg, because the
    // alias was resolved when it was read.
    EXPECT_EQ(sounds->get("c3").as<Sound>()->path.str(), "data/core/click");
    EXPECT_EQ(sounds->get("c2").as<Sound>()->path.str(), "data/ui/x.ogg");
    EXPECT_EQ(sounds->get("c2").as<Sound>()->count, 3);
    EXPECT_EQ(sounds->get("click").as<Sound>()->path.str(), "data/core/again.ogg");
    EXPECT_EQ(linesStartingWith("Overwrite Sound: "), std::vector<std::string>{"Overwrite Sound: click"});
    using quonda::sound::Music;
    // Music puts its own tracks ahead of the inherited ones, the reverse of the default for
    // animations.
    EXPECT_EQ(firstChildAttr(Music::get("c")->xml, "n"), "c");
    // The second p extends itself and, as with windows, is not reported as an overwrite.
    EXPECT_TRUE(linesStartingWith("Overwrite Music: ").empty());
}

// A program without the ui, sound or application rooms leaves their seams empty: their
// kinds still run, make nothing, and the load completes.
TEST_F(ElementKindsTest, WithoutTheRoomsAboveTheirKindsMakeNothingAndTheLoadGoesOn) {
    quonda::data::SkinMakers::install({});
    quonda::data::SoundDefinitions::install({});
    quonda::data::LoaderHost::install({});
    // The refill sits in a destructor because a failing ASSERT returns from the test early; the
    // seams must be filled again on that path too, or later tests would run without them.
    struct Refill {
        ~Refill() { game::registerAllClasses(); }  // registration fills the seams again
    } refill;
    folder->writePng("data/core/skin.png", 4, 4, 0xFF0000FF);
    // The three windowUI elements cover the different shapes of a skin: a plain colour, a sheet
    // with three nested bounds, and bounds with a knob but no sheet.
    ASSERT_TRUE(loadCore(std::string("<windowUI id=\"solid\" color=\"1\"/><windowUI id=\"nine\" sheet=\"skin.png\">") +
                         "<outerBounds/><innerBounds/><centerBounds/></windowUI>" +
                         "<windowUI id=\"knob\"><outerBounds/><knobBounds top=\"1\"/></windowUI>" +
                         "<buttonUI id=\"b\"/><scrollUI id=\"s\"/><progressUI id=\"p\"/>" +
                         "<volume name=\"ui\" value=\"50\"/><sound id=\"click\"/><music id=\"m\"><track/></music>"));
    EXPECT_TRUE(ModHandler::modEnabled("core"));
    for (const char* id : {"solid", "nine", "knob"}) {
        // The id is registered although its value is null, so existence is checked first; a null
        // from get alone would not tell a skin that was not made from an unknown id.
        ASSERT_TRUE(ModHandler::window_ui->exists(id)) << id;
        EXPECT_TRUE(ModHandler::window_ui->get(id).isNull()) << id;
    }
    EXPECT_TRUE(ModHandler::getWindowUI("none").isNull());
    EXPECT_TRUE(ModHandler::getButtonUI("b").isNull());
    EXPECT_TRUE(ModHandler::getButtonUI("none").isNull());
    EXPECT_TRUE(ModHandler::getScrollUI("none").isNull());
    EXPECT_TRUE(ModHandler::getProgressUI("p").isNull());
    // The tables themselves are still null rather than empty, since nothing was there to create
    // them.
    EXPECT_TRUE(quonda::sound::Sound::sound.isNull());
    EXPECT_TRUE(quonda::sound::Sound::sound_volume.isNull());
    EXPECT_TRUE(quonda::sound::Music::music.isNull());
    auto vars = rt::make<rt::StringMap>();
    ModHandler::addVars(vars);
    // getMusic stays a known name with a null value, so a script that mentions it still finds the
    // variable. getTile does not depend on the emptied seams and keeps its value.
    EXPECT_TRUE(vars->exists("getMusic"));
    EXPECT_TRUE(vars->get("getMusic").isNull());
    EXPECT_FALSE(vars->get("getTile").isNull());
}

TEST_F(ElementKindsTest, TransitionsAreDataEntries) {
    ASSERT_TRUE(loadCore("<transition id=\"fade\" frames=\"10\"/><transition id=\"slow\" extends=\"fade\"/>"));
    const rt::Dynamic slow = ModHandler::getData("transition", "slow");
    // slow has no frames attribute of its own; the 10 is merged in from fade.
    EXPECT_EQ(rt::readMember(slow, "xml", false).as<quonda::eventscript::IXml>()->get(rt::String("frames")).str(),
              "10");
}

TEST_F(ElementKindsTest, FontsRegisterUnderTheirIdOnceLoaded) {
    writeFont("data/fonts/title.xml");
    // The second font points at a file that does not exist. That must not stop the load, and it
    // must leave no entry behind under its id.
    ASSERT_TRUE(loadCore("<font id=\"title\" path=\"{fonts}/title.xml\"/><font id=\"gone\" path=\"missing.xml\"/>"));
    // The map holds a Mutable around the font rather than the font itself, so the entry is
    // unwrapped before its type is checked.
    auto* entry = quonda::common::FontManager::font_map->get("title").as<quonda::common::mutable_::Mutable>();
    ASSERT_TRUE(entry);
    EXPECT_TRUE(entry->get().as<quonda::common::Font>() != nullptr);
    EXPECT_FALSE(quonda::common::FontManager::font_map->exists("gone"));
}

TEST_F(ElementKindsTest, TheLanguagesOwnFontIsInPlaceOnceTheLoadCompletes) {
    writeFont("data/core/lang/font.xml");
    write("data/core/lang/en.xml", "");
    // The font path is taken relative to the mod's folder, so lang/font.xml is the file written
    // under data/core/lang.
    ASSERT_TRUE(
        loadCore("<lang id=\"en\" font=\"lang/font.xml\"><section id=\"s\"><text id=\"t\">T</text></section>"
                 "</lang>"));
    ASSERT_TRUE(quonda::common::Lang::lang);
    EXPECT_EQ(quonda::common::Lang::lang->name.str(), "en");
    ASSERT_TRUE(quonda::common::Lang::lang->font);
    // The default font's holder must contain the very font the language loaded, so text drawn with
    // the default font follows the language.
    EXPECT_TRUE(rt::dynamicEquals(quonda::common::FontManager::defaultFont->get(),
                                  rt::Dynamic(quonda::common::Lang::lang->font)));
}

TEST_F(ElementKindsTest, TheSavedLanguageIsUsedWhenLoadedElseTheFirst) {
    const std::string langs = "<lang id=\"en\"/><lang id=\"de\"/>";
    // de is second in the data, so finding it active shows that the setting was used and not the
    // document order.
    settings->get(rt::String("language"))->setString(rt::Dynamic("de"));
    ASSERT_TRUE(loadCore(langs));
    EXPECT_EQ(quonda::common::Lang::lang->name.str(), "de");
    // No loaded language is called fr, so the same data loaded again falls back to en, the first
    // one defined.
    settings->get(rt::String("language"))->setString(rt::Dynamic("fr"));
    ASSERT_TRUE(load());
    EXPECT_EQ(quonda::common::Lang::lang->name.str(), "en");
}

}  // namespace
}  // namespace datatest
