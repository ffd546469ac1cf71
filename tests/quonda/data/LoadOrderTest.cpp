/*
 * Checks the order in which mods are enabled, which follows from the folder order, the requires
 * and loadAfter names in the descriptions and the player's switches. loadInOrder writes one folder
 * per ModSpec, passes the folders to loadMods and pumps until the callback comes; the tests then
 * compare enabledOrder and the failure reports. Folder m<i> belongs to the i-th spec, which is how
 * settings for a particular mod are addressed. Further tests cover the mod list, the ids and the
 * stored request counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFixture.h"
#include "quonda/common/Data.h"
#include "runtime/ArrayObj.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/StringMap.h"

namespace datatest {
namespace {

using quonda::data::ModHandler;
using Names = std::vector<std::string>;

// Both lists hold the names of mods, not their folders, and become one requires or loadAfter
// element per entry.
struct ModSpec {
    std::string name;
    Names needs;
    Names loadAfter;
};

class LoadOrderTest : public DataFixture {
protected:
    // Writes the mods under data/mods/<index> and loads them in the order given.
    void loadInOrder(const std::vector<ModSpec>& specs) {
        auto folders = rt::makeArray();
        for (size_t i = 0; i < specs.size(); ++i) {
            std::string extra;
            for (const std::string& r : specs[i].needs) extra += "<requires>" + r + "</requires>";
            for (const std::string& a : specs[i].loadAfter) extra += "<loadAfter>" + a + "</loadAfter>";
            // The folder is named by position, so the setting of the second mod is data/mods/m1
            // whatever the mod is called.
            const std::string dir = "data/mods/m" + std::to_string(i);
            writeMod(dir, specs[i].name, extra);
            folders->items.emplace_back(dir);
        }
        bool done = false;
        ModHandler::loadMods(settings, folders, ModHandler::createActionMap(), rt::makeFunction([&done](rt::Args) {
                                 done = true;
                                 return rt::Dynamic();
                             }),
                             rt::String());
        // The wait also keeps done alive until the callback has written to it.
        ASSERT_TRUE(testsupport::pumpUntil([&] { return done; }));
    }
    // A report is one collected line with a line break inside, so the entries include the "Missing
    // requirements" part that the cases compare.
    Names failures() const { return linesStartingWith("Failed to load mod: "); }
};

// mods is in folder order, while loaded is the expected order of enabling; a mod that is in
// neither loaded nor failed was switched off.
struct OrderCase {
    const char* what;
    std::vector<ModSpec> mods;
    std::vector<std::string> disabled;  // folder indexes' names switched off by the player
    Names loaded;
    Names failed;
};

TEST_F(LoadOrderTest, RequirementsAndLoadAfterDecideTheOrder) {
    // A mod waits while a requirement or a load-after name that will still load is outstanding.
    // When nothing more can move, a relaxed pass ignores load-after but still insists on
    // requirements, so a circle of load-after loads in folder order while a circle of requirements
    // fails. In the alpha case, Z comes before Y in that pass and is refused; by the time it is
    // reported Y has loaded, hence the empty list of missing names.
    const std::vector<OrderCase> cases = {
        {"a requirement later in the folder order loads first", {{"B", {"A"}, {}}, {"A", {}, {}}}, {}, {"A", "B"}, {}},
        {"load-after waits for a mod that will load", {{"B", {}, {"A"}}, {"A", {}, {}}}, {}, {"A", "B"}, {}},
        {"load-after of a disabled mod holds nothing back", {{"B", {}, {"A"}}, {"A", {}, {}}}, {"A"}, {"B"}, {}},
        {"load-after of an absent mod holds nothing back", {{"B", {}, {"Nowhere"}}}, {}, {"B"}, {}},
        {"a missing requirement is reported; who waits for it loads in the relaxed pass",
         {{"B", {}, {"A"}}, {"A", {"Missing"}, {}}},
         {},
         {"B"},
         {"Failed to load mod: A\nMissing requirements: [Missing]"}},
        {"requirements in a circle are all reported",
         {{"A", {"B"}, {}}, {"B", {"A"}, {}}},
         {},
         {},
         {"Failed to load mod: A\nMissing requirements: [B]", "Failed to load mod: B\nMissing requirements: [A]"}},
        {"load-after in a circle loads in the relaxed pass", {{"A", {}, {"B"}}, {"B", {}, {"A"}}}, {}, {"A", "B"}, {}},
        // The description is found by its id, but the loaded-name test is exact: Y waits
        // until the relaxed pass, where Z, ahead of it, no longer gets a turn.
        {"load-after in another letter case",
         {{"Z", {"Y"}, {}}, {"Y", {}, {"alpha"}}, {"Alpha", {}, {}}},
         {},
         {"Alpha", "Y"},
         {"Failed to load mod: Z\nMissing requirements: []"}},
        {"the same with the exact case",
         {{"Z", {"Y"}, {}}, {"Y", {}, {"Alpha"}}, {"Alpha", {}, {}}},
         {},
         {"Alpha", "Y", "Z"},
         {}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases share one test body, so each needs a fresh folder and fresh settings. The
        // teardown comes first because the framework has already run SetUp once, and its own
        // TearDown at the end matches the last SetUp here.
        TearDown();
        SetUp();
        for (const std::string& name : c.disabled) {
            // The setting is keyed by folder, so the mod's name is first turned into its index.
            for (size_t i = 0; i < c.mods.size(); ++i)
                if (c.mods[i].name == name)
                    settings->get(rt::String("data/mods/m" + std::to_string(i)))->setBool(false);
        }
        loadInOrder(c.mods);
        EXPECT_EQ(enabledOrder(), c.loaded);
        EXPECT_EQ(failures(), c.failed);
    }
}

// A shouldEnable of a script's that lengthens the load-after list being checked: the check
// goes on over the names it started with, and names of absent mods hold nothing back.
TEST_F(LoadOrderTest, AShouldEnableThatChangesTheLoadAfterListIsSafe) {
    int grown = 0;
    ModHandler::shouldEnable = rt::makeFunction(
        [&grown](rt::Args) {
            // Growth stops after the first 8 calls, which bounds the lists at 512 added names each
            // while still making them grow far beyond their first size during a check.
            if (grown++ < 8 && ModHandler::modInfo)
                for (const rt::String& id : ModHandler::modInfo->keys()) {
                    const rt::Dynamic list = rt::readMember(ModHandler::modInfo->get(id), "load_after", true);
                    for (int k = 0; k < 64 && !list.isNull(); ++k) {
                        const rt::Dynamic name(rt::String("Nowhere" + std::to_string(k)));
                        rt::callMethod(list, "push", rt::Args(&name, 1));
                    }
                }
            return rt::Dynamic(true);
        },
        1);
    // Neither Later nor the added Nowhere names belong to a mod, so A is the one name B has to
    // wait for.
    loadInOrder({{"A", {}, {}}, {"B", {}, {"A", "Later"}}});
    EXPECT_GT(grown, 0);
    EXPECT_EQ(enabledOrder(), (Names{"A", "B"}));
    EXPECT_EQ(failures(), Names{});
}

TEST_F(LoadOrderTest, EveryDescriptionIsListedButOnlyLoadedModsCountAsEnabled) {
    // m1 is the mod called Off. Together with Needy, whose requirement is absent, this gives one
    // loaded, one switched off and one failed mod.
    settings->get(rt::String("data/mods/m1"))->setBool(false);
    loadInOrder({{"First Mod", {}, {}}, {"Off", {}, {}}, {"Needy", {"Absent"}, {}}});
    // The list has all three, since descriptions are read before it is decided what loads.
    EXPECT_EQ(ModHandler::mods->length(), 3);
    // The lookup goes through the id, so letter case and the choice between a space and an
    // underscore make no difference: both spellings become first_mod.
    EXPECT_TRUE(ModHandler::modEnabled("FIRST mod"));
    EXPECT_TRUE(ModHandler::modEnabled("first_mod"));
    EXPECT_FALSE(ModHandler::modEnabled("Off"));
    EXPECT_FALSE(ModHandler::modEnabled("Needy"));
    EXPECT_TRUE(ModHandler::getModInfo("Needy")->error);
    // A lookup by folder also finds a mod that is switched off; a null path gives null.
    EXPECT_EQ(ModHandler::getModFromPath("data/mods/m1")->name.str(), "Off");
    EXPECT_EQ(ModHandler::getModFromPath(rt::String()), nullptr);
}

TEST_F(LoadOrderTest, ModNameToIdLowersAndReplacesEachSpace) {
    // The two spaces become two underscores and are not merged, and the hyphen and the exclamation
    // mark stay as they are.
    EXPECT_EQ(ModHandler::modNameToId("My  Big-Mod!").str(), "my__big-mod!");
}

TEST_F(LoadOrderTest, RequestCountsAreStoredWhenTheyChange) {
    // Counted starts from a stored 5. With the guess set to 0, Fresh starts from the same number
    // of requests that it will really make.
    settings->get(rt::String("r:data/mods/m0"))->setInt(5);
    ModHandler::GUESS_REQS = 0;
    loadInOrder({{"Counted", {}, {}}, {"Fresh", {}, {}}});
    // "Fresh" made exactly the guessed number of requests: nothing to store or report.
    EXPECT_EQ(linesStartingWith("Mod "), Names{"Mod Counted Changed: 5 -> 0"});
    EXPECT_EQ(rt::argToInt(settings->get(rt::String("r:data/mods/m0"))->getInt()), 0);
    // Nothing was written for Fresh, so its setting has no integer at all, as opposed to a stored
    // 0.
    EXPECT_FALSE(settings->get(rt::String("r:data/mods/m1"))->isInt());
    // The changed count reached the file.
    auto reread = rt::make<quonda::common::Settings>(
        std::make_shared<platform::StorageFile>((folder->base() / "home").string(), "settings"));
    EXPECT_TRUE(reread->get(rt::String("r:data/mods/m0"))->isInt());
}

TEST_F(LoadOrderTest, ADisabledModRunsNoCodeFromItsDescription) {
    // The script stands directly in the description and not inside init, so it belongs to the
    // reading of mod.xml itself and not to the mod's data.
    write("data/mods/on/mod.xml", "<mod><name>On</name><script>trace('on runs');</script><init/></mod>");
    write("data/mods/off/mod.xml", "<mod><name>Off</name><script>trace('off runs');</script><init/></mod>");
    settings->get(rt::String("data/mods/off"))->setBool(false);
    bool done = false;
    ModHandler::loadMods(settings, rt::makeArray({rt::Dynamic("data/mods/on"), rt::Dynamic("data/mods/off")}),
                         ModHandler::createActionMap(), rt::makeFunction([&done](rt::Args) {
                             done = true;
                             return rt::Dynamic();
                         }),
                         rt::String());
    ASSERT_TRUE(testsupport::pumpUntil([&] { return done; }));
    EXPECT_TRUE(hasLine("on runs"));
    EXPECT_FALSE(hasLine("off runs"));
    // The description of the disabled mod is read all the same, for the mod list.
    EXPECT_EQ(ModHandler::mods->length(), 2);
}

TEST_F(LoadOrderTest, AnEmptyQueueFinishesAtOnce) {
    // With no mods there is nothing to wait for, but the callback must still come, or the wait in
    // loadInOrder would fail.
    loadInOrder({});
    EXPECT_TRUE(enabledOrder().empty());
    EXPECT_EQ(ModHandler::requests, 0);
}

}  // namespace
}  // namespace datatest
