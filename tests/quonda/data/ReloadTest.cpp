/*
 * Runs a load and then a reload in one process and checks which tables, console variables and
 * fonts are emptied, kept or filled again. Files written through the fixture are read by load()
 * into the statics of ModHandler; reload() starts the second pass and waits for its completion
 * callback. Other tests read the same statics from script snippets, evaluated against a variable
 * map that addVars has filled. As the loader works from what is on disk, a test writes or rewrites
 * its files before the pass that should see them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFixture.h"
#include "platform/System.h"
#include "quonda/app/Application.h"
#include "quonda/common/Data.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/console/DeveloperConsole.h"
#include "runtime/ArrayObj.h"
#include "runtime/Reflect.h"
#include "support/HeadlessApp.h"

namespace datatest {
namespace {

using quonda::data::ModHandler;

class ReloadTest : public DataFixture {
protected:
    bool reload() {
        bool done = false;
        // Completion is reported through a callback, so the caller pumps until the flag flips. The
        // result says that the reload finished, not that the mods in it loaded without errors.
        ModHandler::reloadData(settings, rt::makeFunction([&done](rt::Args) {
                                   done = true;
                                   return rt::Dynamic();
                               }));
        return testsupport::pumpUntil([&] { return done; });
    }
    // The value of a script run with a variable map that has the data names.
    rt::Dynamic eval(const std::string& script) {
        auto vars = quonda::eventscript::EventHandler::createVariables();
        // Has to run before the evaluation: it puts getData, hasTile and the other data functions
        // into the map where the script looks its names up.
        ModHandler::addVars(vars);
        return quonda::eventscript::EventHandler::evalOrThrow(rt::String(script), vars, nullptr);
    }
};

TEST_F(ReloadTest, AReloadClearsTheTablesAndReadsTheDataAgain) {
    write("data/ui/ui.xml", "<data><data type=\"item\"/></data>");
    writeMod("data/core", "Core", "", "<item id=\"a\"/><window id=\"w\"/><tile id=\"t\"/>");
    ASSERT_TRUE(load());
    ModHandler::setData("extra", "x", rt::Dynamic(1));
    int resets = 0;
    // The counter matters as much as the lookups: if the callback never ran, the expectations
    // inside it would be skipped silently, and resets would stay 0.
    ModHandler::onReset = rt::makeFunction([&resets](rt::Args) {
        // While the registries are cleared, lookups find nothing.
        EXPECT_TRUE(ModHandler::getData("item", "a", false).isNull());
        EXPECT_TRUE(ModHandler::getWindow("w").isNull());
        ++resets;
        return rt::Dynamic();
    });
    // The reloaded data no longer declares the window.
    writeMod("data/core", "Core", "", "<item id=\"a\"/><tile id=\"t\"/>");
    ASSERT_TRUE(reload());
    EXPECT_EQ(resets, 1);
    // The outcomes differ by source: a is declared in both versions of the mod and returns, x was
    // set from code and is in no file, and w stood only in the first version.
    EXPECT_FALSE(ModHandler::getData("item", "a", false).isNull());
    EXPECT_TRUE(ModHandler::getData("extra", "x", false).isNull());
    EXPECT_TRUE(ModHandler::getWindow("w").isNull());
    EXPECT_TRUE(rt::toBool(eval("hasTile('t')")));
}

TEST_F(ReloadTest, TheConsoleGetsAFreshVariableMap) {
    writeMod("data/core", "Core");
    ASSERT_TRUE(load());
    // The console is a window over the whole game window: it needs the application.
    platform::SystemOptions options;
    options.backend = platform::BackendKind::Fake;
    platform::System::start(options);
    auto app = rt::make<quonda::app::Application>(rt::Dynamic());
    auto console = rt::make<quonda::console::DeveloperConsole>();
    quonda::console::DeveloperConsole::instance() = console;
    console->vars = rt::make<rt::StringMap>();
    // A marker that tells replacing from adding: it would survive if the reload merely put its
    // names into the existing map.
    console->vars->set("stale", rt::Dynamic(1));
    ASSERT_TRUE(reload());
    // Cleared ahead of the next ASSERT, which leaves the test at once when it fails and would
    // otherwise leave the console in the static. The local reference keeps the console alive for
    // the checks.
    quonda::console::DeveloperConsole::instance() = nullptr;
    ASSERT_TRUE(console->vars);
    EXPECT_FALSE(console->vars->exists("stale"));
    EXPECT_TRUE(console->vars->exists("trace"));
    // With the console's own functions.
    EXPECT_TRUE(console->vars->exists("copy"));
    // Dropped by hand, the console before the application it needs, because the locals would
    // otherwise be released only after stop() had run.
    console = nullptr;
    app = nullptr;
    testsupport::HeadlessApp::stop();
}

TEST_F(ReloadTest, TheDefaultFontStaysAndOtherFontsWaitForTheData) {
    auto font = rt::make<rt::AnonObj>();
    quonda::common::FontManager::set("default", rt::Dynamic(font));
    quonda::common::FontManager::set("title", rt::Dynamic(rt::make<rt::AnonObj>()));
    writeMod("data/core", "Core");
    ASSERT_TRUE(load());
    ASSERT_TRUE(reload());
    auto* fonts = quonda::common::FontManager::font_map.get();
    EXPECT_TRUE(
        rt::dynamicEquals(fonts->get("default").as<quonda::common::mutable_::Mutable>()->get(), rt::Dynamic(font)));
    // The map holds Mutable wrappers rather than fonts. The title entry is still present but its
    // value is null, and no data here declares a font that could fill it.
    EXPECT_TRUE(fonts->get("title").as<quonda::common::mutable_::Mutable>()->get().isNull());
}

TEST_F(ReloadTest, ScriptsReachTheDataThroughTheirNames) {
    write("data/ui/ui.xml", "<data><data type=\"item\"/><script>setGlobal('seen', 1);</script></data>");
    writeMod("data/core", "Core", "<version>1.2</version>", "<item id=\"a\" n=\"4\"/><window id=\"w\" k=\"v\"/>");
    writeMod("data/mods/off", "Switched Off");
    // Keyed by the mod's folder, not its name, and set before load() so that the pass sees it. The
    // mod is then listed but not enabled, which is why getMods below counts 2.
    settings->get(rt::String("data/mods/off"))->setBool(false);
    ASSERT_TRUE(load());
    EXPECT_EQ(rt::toText(eval("getData('item', 'a').xml.get('n')")).str(), "4");
    EXPECT_TRUE(rt::toBool(eval("dataExists('item', 'a')")));
    EXPECT_EQ(rt::toText(eval("getDataArray('item').length")).str(), "1");
    EXPECT_EQ(rt::toText(eval("getWindow('w').get('k')")).str(), "v");
    // Mod lookup ignores case: CORE here and core in the next line both reach the mod named Core.
    EXPECT_EQ(rt::toText(eval("getMod('CORE').version")).str(), "1.2");
    EXPECT_TRUE(rt::toBool(eval("modEnabled('core')")));
    EXPECT_FALSE(rt::toBool(eval("modEnabled('switched off')")));
    EXPECT_EQ(rt::toText(eval("var n = 0; for (m in getMods()) n++; n")).str(), "2");
    EXPECT_EQ(rt::toText(eval("setData('item', 'b', {v: 2}); getData('item', 'b').copy().v")).str(), "2");
}

TEST_F(ReloadTest, AddVarsReplacesItsOwnNamesAndCopiesOnlyMissingLoadNames) {
    writeMod("data/core", "Core");
    ASSERT_TRUE(load());
    ModHandler::vars->set("fromLoad", rt::Dynamic(7));
    ModHandler::vars->set("getData", rt::Dynamic("the load's own"));
    auto map = rt::make<rt::StringMap>();
    map->set("getData", rt::Dynamic("stale"));
    map->set("fromLoad", rt::Dynamic(1));
    ModHandler::addVars(map);
    // getData is one of addVars' own names, so its function replaces the stale text in the map and
    // also wins over the load's value. fromLoad comes from ModHandler::vars and is copied only
    // where missing: the map's 1 stays, and 7 arrives once the name is removed.
    EXPECT_TRUE(map->get("getData").as<rt::Function>() != nullptr);
    EXPECT_EQ(rt::toText(map->get("fromLoad")).str(), "1");
    map->remove("fromLoad");
    ModHandler::addVars(map);
    EXPECT_EQ(rt::toText(map->get("fromLoad")).str(), "7");
    for (const char* name : {"getTile", "hasTile", "getAnimation", "getText", "getMusic", "XmlPath", "getWindowUI",
                             "getTilesheet", "classFields", "Reflect"})
        EXPECT_TRUE(map->exists(name)) << name;
    // copyVars leaves a name the target has, whatever the source holds.
    auto target = ModHandler::copyVars(map, nullptr);
    // A null target is accepted and a map still comes back; equal sizes show that no name was
    // lost.
    EXPECT_EQ(target->size(), map->size());
}

TEST_F(ReloadTest, ClassFieldsListsStaticsOfAClassAndFieldsOfAnInstance) {
    const std::string statics = rt::toText(eval("classFields(Reflect)")).str();
    EXPECT_NE(statics.find("setField"), std::string::npos) << statics;
    // A plain number has neither statics nor fields, and gives an empty list instead of an error.
    EXPECT_EQ(rt::toText(eval("classFields(3)")).str(), "[]");
    writeMod("data/core", "Core");
    ASSERT_TRUE(load());
    const std::string fields = rt::toText(eval("classFields(getMod('core'))")).str();
    // Position 0 pins the order of the first fields, while leaving room for more after path.
    EXPECT_EQ(fields.find("[name,description,author,version,init,path"), 0u) << fields;
}

}  // namespace
}  // namespace datatest
