/*
 * Follows a load from the scan for mod folders through the request estimate to the completed run,
 * its reload event and the refusal of overlapping loads. Loading is asynchronous: the calls return
 * early and the work finishes while the test pumps, either inside the fixture's load or through
 * testsupport. The order of steps is checked against the collected trace lines, and the counts
 * against ModHandler's static state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFixture.h"
#include "quonda/common/Data.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/event/EventDispatcher.h"
#include "runtime/ArrayObj.h"

namespace datatest {
namespace {

using quonda::data::ModHandler;

// Returns the paths in the order the scan gives them, since that order is what the tests compare.
std::vector<std::string> folderList() {
    std::vector<std::string> out;
    const rt::Ref<rt::ArrayObj> folders = ModHandler::scanFolders();
    for (const rt::Dynamic& f : folders->items) out.push_back(rt::toText(f).str());
    return out;
}

class LoadDriverTest : public DataFixture {};

TEST_F(LoadDriverTest, WithoutModRootsOnlyTheCoreDataIsListed) {
    writeMod("data/core", "Core");
    // None of the mod roots exists at this point; an absent root adds nothing and does not make
    // the scan fail.
    EXPECT_EQ(folderList(), std::vector<std::string>{"data/core"});
    writeMod("data/mods/full", "Full");
    // Under data/mods a folder called full is listed, while the next test leaves out the same name
    // under import and .modio/mods.
    EXPECT_EQ(folderList(), (std::vector<std::string>{"data/core", "data/mods/full"}));
}

TEST_F(LoadDriverTest, FullIsSkippedInEveryRootAndFoldersNeedADescription) {
    writeMod("data/core", "Core");
    writeMod("import/full", "Imported full");
    writeMod(".modio/mods/full", "Service full");
    writeMod("import/a", "A");
    writeMod(".modio/mods/b", "B");
    // Neither of these may be listed: the first is a folder without mod.xml, the second a
    // description that lies loose in the root instead of in a folder.
    write("data/mods/empty/readme.txt", "no description here");
    write("data/mods/loose.xml", "<mod/>");
    EXPECT_EQ(folderList(), (std::vector<std::string>{"data/core", "import/a", ".modio/mods/b"}));
}

TEST_F(LoadDriverTest, TheRequestEstimateCountsEnabledFoldersWithTheirStoredCounts) {
    writeMod("data/core", "Core");
    writeMod("data/mods/a", "A");
    writeMod("data/mods/b", "B");
    // A folder has two settings: its path holds whether it is switched on, and the path with the
    // prefix r: holds the request count of its last load.
    settings->get("r:data/core")->setInt(rt::Dynamic(7));
    settings->get("data/mods/b")->setBool(rt::Dynamic(false));
    const int32_t before = quonda::common::Assets::requests;
    auto folders = rt::makeArray({rt::Dynamic("data/core"), rt::Dynamic("data/mods/a"), rt::Dynamic("data/mods/b")});
    // The estimate is taken before the descriptions are read; the read itself is not waited for.
    ModHandler::loadMods(settings, folders, ModHandler::createActionMap(), rt::Dynamic(), rt::String());
    // Core adds 1 + 7 from its stored count, a adds 1 + 300 because it has none and the guess is
    // used, and b adds nothing because it is switched off: 309 on top of the requests already
    // made.
    EXPECT_EQ(ModHandler::requests, before + (1 + 7) + (1 + 300));
    // Lets the reads that loadMods started finish here, so they do not run on into the teardown or
    // the next test.
    testsupport::pumpLoads();
}

TEST_F(LoadDriverTest, ACompleteLoadRunsUiCoreAndModsThenAnnouncesReloadAndRunsAssetScripts) {
    write("data/ui/ui.xml", "<data><script>trace('ui');</script></data>");
    writeMod("data/core", "Core", "", "<script>trace('core');</script>");
    // The assetsLoaded script stands before the script that sets x, yet it traces 5, which shows
    // that it is kept until the data has run.
    writeMod("data/mods/extra", "Extra", "",
             "<assetsLoaded>trace('assets ' + getGlobal('x'));</assetsLoaded>"
             "<script>setGlobal('x', 5);</script>");
    int reloads = 0;
    ModHandler::dispatcher->addEventListener("reload", rt::makeFunction([&reloads](rt::Args) {
                                                 ++reloads;
                                                 return rt::Dynamic();
                                             }));
    ASSERT_TRUE(load());
    // Each mod's data runs before its own "Enable Mod" line. No count was stored, so the guess of
    // 300 is replaced by the 0 requests really made.
    EXPECT_EQ(lines, (std::vector<std::string>{"ui", "core", "Enable Mod: Core", "Mod Core Changed: 300 -> 0",
                                               "Enable Mod: Extra", "Mod Extra Changed: 300 -> 0", "assets 5"}));
    EXPECT_EQ(reloads, 1);
    // The count must return to zero, as a remainder would mean that the load still waits for
    // something.
    EXPECT_EQ(ModHandler::requests, 0);
    EXPECT_FALSE(ModHandler::isLoading());
    EXPECT_EQ(ModHandler::mods->length(), 2);
    EXPECT_TRUE(ModHandler::modEnabled("extra"));
}

TEST_F(LoadDriverTest, AFailingAssetScriptIsReportedAndTheLoadStillCompletes) {
    // The first script calls into something undefined and fails; the second shows that the
    // remaining scripts still get their turn.
    writeMod("data/core", "Core", "",
             "<assetsLoaded>nothing.here();</assetsLoaded><assetsLoaded>trace('after');</assetsLoaded>");
    ASSERT_TRUE(load());
    EXPECT_EQ(linesStartingWith("Script Error: ").size(), 1u);
    EXPECT_TRUE(hasLine("after"));
    EXPECT_FALSE(ModHandler::isLoading());
}

TEST_F(LoadDriverTest, AMissingUiFileIsAWarningAndTheLoadGoesOn) {
    // No data/ui/ui.xml is written here, which is the missing file that the warning names.
    writeMod("data/core", "Core");
    ASSERT_TRUE(load());
    EXPECT_TRUE(hasLine("Warning File not found: data/ui/ui.xml"));
    EXPECT_TRUE(hasLine("Enable Mod: Core"));
}

TEST_F(LoadDriverTest, ASecondLoadWhileOneRunsIsRefused) {
    writeMod("data/core", "Core");
    bool first = false;
    int second = 0;
    ModHandler::loadData(settings, rt::makeFunction([&first](rt::Args) {
                             first = true;
                             return rt::Dynamic();
                         }));
    // The load needs pumping to finish, so it is certainly still running when the next two calls
    // arrive.
    ASSERT_TRUE(ModHandler::isLoading());
    ModHandler::reloadData(settings, rt::makeFunction([&second](rt::Args) {
                               ++second;
                               return rt::Dynamic();
                           }));
    ModHandler::loadData(settings, rt::makeFunction([&second](rt::Args) {
                             ++second;
                             return rt::Dynamic();
                         }));
    // After the first load is done, pumping continues until nothing is left, so that a refused
    // call which had merely been queued would show up in second.
    ASSERT_TRUE(testsupport::pumpUntil([&] { return first; }));
    testsupport::pumpLoads();
    EXPECT_EQ(second, 0);
    // One warning for reloadData and one for loadData; their callbacks are dropped and not called
    // later.
    EXPECT_EQ(linesStartingWith("Warning: data is still loading").size(), 2u);
    EXPECT_EQ(linesStartingWith("Enable Mod: Core").size(), 1u);
    // Once the load has completed, a reload runs.
    bool reloaded = false;
    ModHandler::reloadData(settings, rt::makeFunction([&reloaded](rt::Args) {
                               reloaded = true;
                               return rt::Dynamic();
                           }));
    EXPECT_TRUE(testsupport::pumpUntil([&] { return reloaded; }));
}

}  // namespace
}  // namespace datatest
