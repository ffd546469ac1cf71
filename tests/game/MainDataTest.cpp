#include "game/Main.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CheckDataCommand.h"
#include "game/Registration.h"
#include "platform/Assets.h"
#include "platform/StorageFile.h"
#include "quonda/common/Assets.h"
#include "quonda/common/Lang.h"
#include "quonda/common/NameGenerator.h"
#include "quonda/common/Settings.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/data/DataFixture.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/particles/ParticleInfo.h"
#include "quonda/text/TileFormattedText.h"
#include "quonda/voxels/world/Materials.h"
#include "quonda/voxels/world/TexturedObject.h"
#include "render/AreaRenderer.h"
#include "runtime/Builtin.h"
#include "runtime/Collector.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "support/AssetFolder.h"
#include "ui/MenuScreen.h"
#include "ui/PauseWindow.h"
#include "world/info/AreaInfo.h"
#include "world/info/BaseInfo.h"
#include "world/info/GroundInfo.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/info/ObjectInfo.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The fixture data folder (every element kind of the game) copied into the data loader's
// test folder and loaded with the game's kinds installed as the game root installs them.
class MainDataTest : public datatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        fs::copy(fs::path(QUONDA_GAME_FIXTURE) / "data", folder->base() / "data",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        resetGameTables();
        Main::makeImages();
        Main::installDataHooks();
    }
    void TearDown() override {
        resetGameTables();
        DataFixture::TearDown();
    }
    static void resetGameTables() {
        Main::resetEntries();
        Main::error = false;
        Main::NO_TEX = false;
        quonda::common::NameGenerator::orig_names = nullptr;
        quonda::common::NameGenerator::names = nullptr;
        render::AreaRenderer::packed = rt::make<rt::ArrayObj>();
    }
    bool reload() {
        bool done = false;
        quonda::ModHandler::reloadData(settings, rt::makeFunction([&done](rt::Args) {
                                           done = true;
                                           return rt::Dynamic();
                                       }));
        return testsupport::pumpUntil([&] { return done; });
    }
    // The captured lines that are about the game's kinds, in order.
    std::vector<std::string> gameLines() const {
        std::vector<std::string> out;
        for (const std::string& l : lines)
            for (const char* p : {"Overwrite ", "No ", "crate init", "box built"})
                if (l.rfind(p, 0) == 0) {
                    out.push_back(l);
                    break;
                }
        return out;
    }
    static std::vector<std::string> texts(const rt::Ref<rt::ArrayObj>& list) {
        std::vector<std::string> out;
        for (const rt::Dynamic& v : list->items) out.push_back(rt::toText(v).str());
        return out;
    }
};

// Overwrites, missing parents, missing ids and script order as the data reads them, core
// first and then the mod.
TEST_F(MainDataTest, TheFixtureLoadsWithItsReports) {
    ASSERT_TRUE(load());
    EXPECT_EQ(gameLines(), (std::vector<std::string>{
                               "Overwrite material: rock",
                               "No item found: dig",
                               "No ground found: grass",
                               "crate init object first",
                               "crate init object second",
                               "Overwrite Particles: smoke",
                               "box built true",
                               "No id: object",
                               "No id: menuOption",
                               "No id: particles",
                               "No id: titleOption",
                               "crate init object first",
                               "crate init object second",
                               "box built true",
                               "Overwrite Model: box",
                           }));
    EXPECT_TRUE(Main::error);
    // The missing model file arrives later than the rest.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "WARNING: Cannot load model ghost"), 1);
}

TEST_F(MainDataTest, DefinitionsAreRegisteredByKindAndId) {
    ASSERT_TRUE(load());
    using world::BaseInfo;
    // A material without id that extends another takes its id and replaces it.
    rt::Ref<BaseInfo> clay = BaseInfo::get("material", "clay");
    ASSERT_TRUE(clay);
    EXPECT_EQ(clay->xml->get("hardness").str(), "3");
    EXPECT_EQ(BaseInfo::get("material", "rock")->xml->get("hardness").str(), "2");
    // An item extending an action id is built from its own element.
    ASSERT_TRUE(BaseInfo::get("item", "pick"));
    EXPECT_EQ(BaseInfo::get("item", "pick")->xml->get("extends").str(), "dig");
    // An object and a structure share an id, each under its own kind.
    rt::Ref<world::ObjectInfo> object = BaseInfo::getAs<world::ObjectInfo>("object", "crate");
    rt::Ref<world::ObjectInfo> structure = BaseInfo::getAs<world::ObjectInfo>("structure", "crate");
    ASSERT_TRUE(object && structure);
    EXPECT_NE(object.get(), structure.get());
    EXPECT_EQ(object->health, 5);  // the mod's element over the core's
    EXPECT_EQ(object->self, 16);
    ASSERT_TRUE(object->lights);
    EXPECT_EQ(object->lights->length(), 1);
    EXPECT_EQ(world::AreaInfo::get("meadow")->width, 8);
    // The core's area named the ground before it was read; the mod's, read after it, has it.
    EXPECT_EQ(world::AreaInfo::get("meadow")->groundInfo.get(), BaseInfo::get("ground", "grass").get());
    for (const char* kind : {"quest", "action", "light", "campaign", "character", "ground"})
        EXPECT_TRUE(BaseInfo::getInfo(kind, false)) << kind;
    EXPECT_TRUE(quonda::particles::ParticleInfo::get("smoke"));
    EXPECT_TRUE(quonda::ModHandler::getData("lerp", "fade", false).isObject());
    EXPECT_TRUE(quonda::ModHandler::getData("title", "main", false).isObject());
    EXPECT_TRUE(world::Item::defaultItemInfo);
    // Text names pass through Lang.escape (trimmed); a file replaces the element's own text.
    const auto names = [](const char* id) {
        return texts(rt::Ref<rt::ArrayObj>(quonda::common::NameGenerator::orig_names->get(id).as<rt::ArrayObj>()));
    };
    EXPECT_EQ(names("people"), std::vector<std::string>{"Ann Bob"});
    EXPECT_EQ(names("towns"), (std::vector<std::string>{"Ashford", "Brill"}));
}

// Pause options are appended after the built-in ones; title options go in after the first
// built-in entry, the later before the earlier.
TEST_F(MainDataTest, MenuAndTitleOptionsInTheirOrder) {
    ASSERT_TRUE(load());
    EXPECT_EQ(texts(ui::PauseWindow::OPTIONS),
              (std::vector<std::string>{"save", "load", "options", "quit", "return_game", "A", "B"}));
    EXPECT_EQ(texts(ui::MenuScreen::OPTIONS), (std::vector<std::string>{"options", "B", "A", "mods", "close"}));
    EXPECT_TRUE(rt::isFunctionValue(ui::PauseWindow::FUNCTIONS->get(5)));
    EXPECT_TRUE(ui::PauseWindow::FUNCTIONS->get(0).isNull());
}

// Images, textures, models and the packed specular map.
TEST_F(MainDataTest, ImagesModelsAndSpecular) {
    ASSERT_TRUE(load());
    // "black" in the table is the data's image; the built-in stays what loadImage gives.
    EXPECT_NE(Main::images->get("black").as<platform::Image>(), Main::black.get());
    EXPECT_EQ(Main::images->get("black").as<platform::Image>()->get_width(), 2);
    EXPECT_EQ(Main::builtinImage("black").get(), Main::black.get());
    EXPECT_TRUE(Main::images->get("grass").as<platform::Image>());
    ASSERT_TRUE(quonda::voxels::world::Materials::texture_names());
    EXPECT_TRUE(quonda::voxels::world::Materials::texture_names()->exists("stone"));

    // box2 extends the core's box; the mod's later box replaced that view and has no images.
    auto* box = Main::models->get("box2").as<quonda::voxels::world::TexturedObject>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->textures->get(0).as<platform::Image>(), Main::white.get());
    EXPECT_EQ(box->textures->get(1).as<platform::Image>(), Main::no_normal.get());
    EXPECT_EQ(box->textures->get(2).as<platform::Image>(), Main::black.get());
    EXPECT_TRUE(box->mipmapTextures);
    auto* later = Main::models->get("box").as<quonda::voxels::world::TexturedObject>();
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->textures->get(0).as<platform::Image>(), Main::black.get());
    EXPECT_TRUE(Main::model_xmls->exists("ghost"));
    EXPECT_FALSE(Main::models->exists("ghost"));

    auto* sheet = Main::models->get("sheet").as<quonda::voxels::world::TexturedObject>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_DOUBLE_EQ(sheet->texCrop->x, 0.25);
    EXPECT_DOUBLE_EQ(sheet->texCrop->y, 0);
    EXPECT_DOUBLE_EQ(sheet->texCrop->z, 0.25);
    EXPECT_DOUBLE_EQ(sheet->texCrop->w, 0.5);

    rt::Ref<world::GroundInfo> ground = world::BaseInfo::getAs<world::GroundInfo>("ground", "grass");
    ASSERT_EQ(ground->textures->length(), 2);
    EXPECT_EQ(ground->textures->get(1).as<platform::Image>(), Main::black.get());
    EXPECT_EQ(ground->normals->get(0).as<platform::Image>()->get_width(), 2);

    ASSERT_EQ(render::AreaRenderer::packed->length(), 1);
    EXPECT_DOUBLE_EQ(rt::readMember(render::AreaRenderer::packed->get(0), "scale", true).asFloat(), 0.5);
}

// The reset before a reload empties every table the game's kinds fill but the name lists
// and the error flag; the reload fills them again.
TEST_F(MainDataTest, ReloadEmptiesTheRegistriesButNamesAndTheErrorFlag) {
    ASSERT_TRUE(load());
    const rt::Dynamic crate = rt::Dynamic(world::BaseInfo::get("object", "crate"));
    Main::icons->items.push_back(rt::Dynamic(Main::white));

    rt::call(quonda::ModHandler::onReset, {});
    EXPECT_FALSE(world::BaseInfo::map);
    EXPECT_FALSE(quonda::particles::ParticleInfo::map);
    EXPECT_FALSE(world::Item::defaultItemInfo);
    EXPECT_EQ(Main::images->keys().size(), 6u);
    EXPECT_EQ(Main::images->get("black").as<platform::Image>(), Main::black.get());
    EXPECT_TRUE(Main::models->keys().empty());
    EXPECT_TRUE(Main::model_xmls->keys().empty());
    EXPECT_EQ(Main::icons->length(), 0);
    EXPECT_EQ(texts(ui::MenuScreen::OPTIONS), (std::vector<std::string>{"options", "mods", "close"}));
    EXPECT_EQ(ui::PauseWindow::OPTIONS->length(), 5);
    EXPECT_FALSE(quonda::voxels::world::Materials::texture_names());
    EXPECT_TRUE(quonda::common::NameGenerator::orig_names->exists("people"));
    EXPECT_TRUE(Main::error);

    ASSERT_TRUE(reload());
    rt::Ref<world::BaseInfo> again = world::BaseInfo::get("object", "crate");
    ASSERT_TRUE(again);
    EXPECT_NE(rt::Dynamic(again).asObject(), crate.asObject());
    EXPECT_TRUE(Main::models->exists("box"));
    EXPECT_EQ(texts(ui::MenuScreen::OPTIONS), (std::vector<std::string>{"options", "B", "A", "mods", "close"}));
}

// A reload empties formatted text's tag table; the item and material tags come back with the
// data, so "[item=...]" keeps drawing without a restart.
TEST_F(MainDataTest, AReloadKeepsTheItemAndMaterialTags) {
    ASSERT_TRUE(load());
    ASSERT_TRUE(reload());
    rt::StringMap* tags = quonda::text::TileFormattedText::MAPPING.get();
    ASSERT_TRUE(tags);
    for (const char* tag : {"item", "material"}) EXPECT_TRUE(rt::isFunctionValue(tags->get(tag))) << tag;
}

// The developer tool's load, with the game's kinds installed as the command installs them,
// prints their reports among the loader's own lines.
TEST_F(MainDataTest, CheckDataPrintsTheGamesReports) {
    std::ostringstream out, err;
    EXPECT_EQ(tool::checkData(fs::path(QUONDA_GAME_FIXTURE), out, err), 0);
    EXPECT_EQ(err.str(), "");
    std::vector<std::string> printed;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Overwrite ", 0) == 0 || line.rfind("No ", 0) == 0 || line.rfind("Enable Mod: ", 0) == 0)
            printed.push_back(line);
    EXPECT_EQ(printed, (std::vector<std::string>{
                           "Overwrite material: rock",
                           "No item found: dig",
                           "No ground found: grass",
                           "Overwrite Particles: smoke",
                           "No id: object",
                           "No id: menuOption",
                           "No id: particles",
                           "No id: titleOption",
                           "Enable Mod: Core",
                           "Overwrite Model: box",
                           "Enable Mod: Extra",
                       }));
    EXPECT_NE(out.str().find("WARNING: Cannot load model ghost"), std::string::npos);
}

}  // namespace
}  // namespace game
