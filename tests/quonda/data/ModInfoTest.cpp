/*
 * Covers a single mod's description, from reading mod.xml into a ModInfo to storing the player's
 * choice, enabling the mod and laying out its details. The read helper wraps the asynchronous
 * ModInfo::load and returns null for a description that cannot be used, while the reason is
 * checked in the collected lines. Tests on switching mods need two loads, because a changed choice
 * counts from the next load on. Settings are also read back from disk to show that a choice was
 * saved.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataFixture.h"
#include "quonda/common/Data.h"
#include "quonda/eventscript/MapEventHandler.h"
#include "runtime/ArrayObj.h"

namespace datatest {
namespace {

using quonda::data::ModInfo;

class ModInfoTest : public DataFixture {
protected:
    // Reads a folder's description; `read` tells whether the callback came.
    rt::Ref<ModInfo> read(const std::string& folderPath) {
        // Null is a valid answer, so a separate flag is needed to tell an unusable description
        // from a callback that never came.
        bool called = false;
        rt::Ref<ModInfo> got;
        ModInfo::load(settings, rt::String(folderPath), rt::makeFunction([&](rt::Args a) {
                          called = true;
                          got = rt::argOr(a, 0).asRef<ModInfo>();
                          return rt::Dynamic();
                      }));
        EXPECT_TRUE(testsupport::pumpUntil([&] { return called; }));
        return got;
    }
    static std::vector<std::string> texts(const rt::Ref<rt::ArrayObj>& list) {
        std::vector<std::string> out;
        for (const rt::Dynamic& v : list->items) out.push_back(rt::toText(v).str());
        return out;
    }
};

TEST_F(ModInfoTest, TheDescriptionFillsItsFieldsInDocumentOrder) {
    // Single values such as name are replaced by a later element, while requires and tag collect
    // one entry per element. The file contains a backslash followed by an n, not a real line
    // break.
    write("data/mods/m/mod.xml",
          "<mod><name>First</name><name>  Second \\n line &amp;co  </name><requires>A</requires>"
          "<requires>B</requires><loadAfter>C</loadAfter><tag>t1</tag><tag>t2</tag>"
          "<author>Me</author><version>2</version><website>w</website><disableWarning>careful</disableWarning>"
          "<versionCheck>vc</versionCheck><description>d</description><details height=\"1\"/><init/></mod>");
    rt::Ref<ModInfo> info = read("data/mods/m");
    ASSERT_TRUE(info);
    // The second name wins, its outer spaces are trimmed, the written \n becomes a line break and
    // &amp; becomes a plain ampersand.
    EXPECT_EQ(info->name.str(), "Second \n line &co");
    EXPECT_EQ(texts(info->requires_), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(texts(info->load_after), std::vector<std::string>{"C"});
    EXPECT_EQ(texts(info->tags), (std::vector<std::string>{"t1", "t2"}));
    // Joined in this order the fields give Me, 2, w, careful, vc and d, so a value that landed in
    // the wrong field would change the text.
    EXPECT_EQ(info->author.str() + info->version.str() + info->website.str() + info->disableWarning.str() +
                  info->versionCheck.str() + info->description.str(),
              "Me2wcarefulvcd");
    EXPECT_EQ(info->path.str(), "data/mods/m");
    EXPECT_TRUE(info->details);
    EXPECT_TRUE(lines.empty());
}

TEST_F(ModInfoTest, UnusableDescriptionsGiveNull) {
    // A description without init is turned down silently, unlike the empty name below, which is
    // reported.
    write("data/mods/noinit/mod.xml", "<mod><name>No Init</name></mod>");
    EXPECT_FALSE(read("data/mods/noinit"));
    EXPECT_TRUE(lines.empty());

    write("data/mods/emptyname/mod.xml", "<mod><name/><init/></mod>");
    EXPECT_FALSE(read("data/mods/emptyname"));
    ASSERT_EQ(linesStartingWith("Failed to load mod: ").size(), 1u);
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the line begins with this text. The error's own wording is left open.
    EXPECT_EQ(linesStartingWith("Failed to load mod: ")[0].rfind(
                  "Failed to load mod: data/mods/emptyname\nFile: data/mods/emptyname/mod.xml\nError: ", 0),
              0u);

    // A description that does not parse is named by its folder and file, with the reader's
    // error and the line it stopped at, in one report.
    lines.clear();
    write("data/mods/bad/mod.xml", "<mod><name>Bad</name>\n<init>");
    EXPECT_FALSE(read("data/mods/bad"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Failed to load mod: data/mods/bad\nFile: data/mods/bad/mod.xml\nError: Xml parse error: ", 0),
              0u)
        << lines[0];
    EXPECT_NE(lines[0].find(" at line 2, column "), std::string::npos) << lines[0];

    lines.clear();
    EXPECT_FALSE(read("data/core"));
    EXPECT_EQ(lines, std::vector<std::string>{"Failed to load mod: data/core\nFile not found: data/core/mod.xml"});
}

// What a description may hold is bounded: a text beyond ModInfo::MAX_TEXT_BYTES is cut on
// a character's first byte, and a file beyond what a text file may hold is not read; each
// says so in one line that names the file.
TEST_F(ModInfoTest, LongTextsAreCutAndAnOversizedDescriptionIsNotRead) {
    // The cases are built from the constant itself, so they stay on the bound if it changes.
    const size_t most = ModInfo::MAX_TEXT_BYTES;
    struct Case {
        const char* name;
        std::string description;
        size_t kept;
    };
    // "é" is two bytes: one that would straddle the bound is left out whole.
    const Case cases[] = {
        {"at the bound", std::string(most, 'd'), most},
        {"one beyond", std::string(most + 1, 'd'), most},
        {"a character across the bound", std::string(most - 1, 'd') + "\xC3\xA9" + "tail", most - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        // The same text goes into the description and into a tag, so the cut is checked for a
        // single field and for a list entry; that is why two warnings are expected below.
        write("data/mods/long/mod.xml", "<mod><name>Long</name><description>" + c.description +
                                            "</description><tag>" + c.description + "</tag><init/></mod>");
        rt::Ref<ModInfo> info = read("data/mods/long");
        ASSERT_TRUE(info);
        EXPECT_EQ(info->description.str(), c.description.substr(0, c.kept));
        EXPECT_EQ(texts(info->tags), std::vector<std::string>{c.description.substr(0, c.kept)});
        const std::vector<std::string> cut = linesStartingWith("WARNING: data/mods/long/mod.xml: the ");
        EXPECT_EQ(cut.size(), c.kept == c.description.size() ? 0u : 2u) << ::testing::PrintToString(lines);
    }

    lines.clear();
    const size_t fileMost = static_cast<size_t>(quonda::common::Assets::MAX_TEXT_BYTES);
    const std::string head = "<mod><name>Huge</name><description>", tail = "</description><init/></mod>";
    // The filler is sized so that head, filler and tail together come to exactly one byte more
    // than a text file may hold.
    write("data/mods/huge/mod.xml", head + std::string(fileMost + 1 - head.size() - tail.size(), 'd') + tail);
    EXPECT_FALSE(read("data/mods/huge"));
    EXPECT_EQ(linesStartingWith("WARNING: data/mods/huge/mod.xml is not read: it holds " +
                                std::to_string(fileMost + 1) + " bytes")
                  .size(),
              1u)
        << ::testing::PrintToString(lines);
    // The refused file also counts as a failed mod, so this report comes in addition to the
    // warning about its size.
    EXPECT_EQ(linesStartingWith("Failed to load mod: data/mods/huge\n").size(), 1u);
}

TEST_F(ModInfoTest, TheEnableChoiceIsStoredOnlyWhenItChanges) {
    // Without a path there is no key to store a choice under, so the mod counts as off and
    // setEnabled changes nothing.
    auto info = rt::make<ModInfo>(settings);
    EXPECT_FALSE(info->shouldEnable());
    EXPECT_FALSE(info->setEnabled(true));
    info->path = "data/mods/m";
    // With a path but no stored choice the mod is on by default.
    EXPECT_TRUE(info->shouldEnable());
    // Storing true counts as a change even though the default was already on, because nothing had
    // been stored yet. The second call finds the same value and returns false.
    EXPECT_TRUE(info->setEnabled(true));
    EXPECT_FALSE(info->setEnabled(true));
    EXPECT_TRUE(info->setEnabled(false));
    EXPECT_FALSE(info->shouldEnable());
    // The choice reached the file.
    auto reread = rt::make<quonda::common::Settings>(
        std::make_shared<platform::StorageFile>((folder->base() / "home").string(), "settings"));
    EXPECT_TRUE(reread->get(rt::String("data/mods/m"))->isBool());
}

TEST_F(ModInfoTest, SwitchingALoadedModOffTakesEffectAtTheNextLoad) {
    writeMod("data/core", "Core");
    writeMod("data/mods/m", "M");
    ASSERT_TRUE(load());
    rt::Ref<ModInfo> m = quonda::data::ModHandler::getModInfo("m");
    m->setEnabled(false);
    // setEnabled changes the stored choice, while isEnabled tells what the current load did, so
    // the two may differ until the next load.
    EXPECT_TRUE(m->isEnabled());
    ASSERT_TRUE(load());
    EXPECT_FALSE(quonda::data::ModHandler::modEnabled("M"));
    EXPECT_TRUE(quonda::data::ModHandler::modEnabled("Core"));
}

// A load starts from the names of none before it, even where every new variable map takes
// the data's names (as the game's do): what the last load defined is defined afresh, not
// overwritten, and what a mod now off defined is gone.
TEST_F(ModInfoTest, AReloadDoesNotInheritTheLastLoadsDefinitions) {
    // With this hook each new variable map is filled with the data's names, which is the way an
    // earlier load's definitions could find their way into the next.
    quonda::eventscript::EventHandler::additionalVars = rt::makeFunction([](rt::Args a) {
        quonda::data::ModHandler::addVars(rt::argOr(a, 0).asRef<rt::StringMap>());
        return rt::Dynamic();
    });
    writeMod("data/core", "Core", "", "<procedure id=\"shared\"/>");
    writeMod("data/mods/m", "M", "", "<procedure id=\"own\"/>");
    ASSERT_TRUE(load());
    quonda::data::ModHandler::getModInfo("m")->setEnabled(false);
    lines.clear();
    ASSERT_TRUE(load());
    // The hook is static, so it is cleared before the checks to keep it out of later tests.
    quonda::eventscript::EventHandler::additionalVars = rt::Dynamic();
    // If shared had been carried over, defining it again would be reported as an overwrite.
    EXPECT_EQ(linesStartingWith("Overwrite").size(), 0u) << ::testing::PrintToString(lines);
    EXPECT_TRUE(quonda::data::ModHandler::vars->exists("shared"));
    EXPECT_FALSE(quonda::data::ModHandler::vars->exists("own"));
}

// The core data switched off would leave a title without texts and no Mods page to switch
// it on again: the next load keeps it, stores the choice as on again and says so once.
TEST_F(ModInfoTest, TheCoreDataSwitchedOffIsKeptOn) {
    writeMod("data/core", "Core");
    ASSERT_TRUE(load());
    // The call itself is accepted and stored like that of any mod; it is the following load that
    // turns the choice back.
    EXPECT_TRUE(quonda::data::ModHandler::getModInfo("core")->setEnabled(false));
    lines.clear();
    ASSERT_TRUE(load());
    EXPECT_TRUE(quonda::data::ModHandler::modEnabled("Core"));
    EXPECT_EQ(linesStartingWith("data/core stays on").size(), 1u) << ::testing::PrintToString(lines);
    // The corrected choice is stored, which is why the third load has nothing to correct and stays
    // silent.
    EXPECT_TRUE(quonda::data::ModHandler::getModInfo("core")->shouldEnable());
    lines.clear();
    ASSERT_TRUE(load());
    EXPECT_EQ(linesStartingWith("data/core stays on").size(), 0u);
}

TEST_F(ModInfoTest, AFailedDataRunMarksTheMod) {
    auto info = rt::make<ModInfo>(settings);
    info->name = "Faulty";
    std::vector<bool> results;
    const rt::Dynamic done = rt::makeFunction([&results](rt::Args a) {
        results.push_back(rt::toBool(rt::argOr(a, 0)));
        return rt::Dynamic();
    });
    // completeEnable is called directly, without a load: an error text means that the data failed,
    // null that it ran through. In both cases the callback is told the outcome, hence false and
    // then true.
    info->completeEnable(done, rt::Dynamic("File: x\nError: y"));
    EXPECT_TRUE(info->error);
    EXPECT_FALSE(info->enabled);
    EXPECT_TRUE(hasLine("Failed to load mod: Faulty\nFile: x\nError: y"));
    info->completeEnable(done, rt::Dynamic());
    EXPECT_TRUE(info->enabled);
    // The table of enabled mods is keyed by the mod's name and is filled on success.
    EXPECT_TRUE(quonda::data::ModHandler::enabled->exists("Faulty"));
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST_F(ModInfoTest, EnableMakesAHandlerThatTheCallerStarts) {
    write("data/mods/m/mod.xml", "<mod><name>M</name><init><script>trace('data ran');</script></init></mod>");
    rt::Ref<ModInfo> info = read("data/mods/m");
    ASSERT_TRUE(info);
    bool loaded = false;
    // enable prepares the handler and runs nothing, so the caller decides when the data starts.
    auto handler = info->enable(quonda::data::ModHandler::createActionMap(), rt::makeFunction([&loaded](rt::Args a) {
                                    loaded = rt::toBool(rt::argOr(a, 0));
                                    return rt::Dynamic();
                                }),
                                nullptr);
    EXPECT_FALSE(hasLine("data ran"));
    handler->start();
    EXPECT_TRUE(hasLine("data ran"));
    // This data requests no files, so it has finished by the time start returns and no pumping is
    // needed.
    EXPECT_TRUE(loaded);
}

TEST_F(ModInfoTest, AddInfoRunsTheDetailsLayoutAndReturnsItsHeight) {
    auto info = rt::make<ModInfo>(settings);
    // Without a details element there is nothing to lay out, and the height is 0.
    EXPECT_EQ(info->addInfo(rt::Dynamic(), rt::Dynamic(), 100, 4, 4), 0);
    // The height is an expression that sees the width passed in, so 100 gives 50. In the script,
    // this is the ModInfo, which is how it can trace the name Shown.
    write("data/mods/m/mod.xml",
          "<mod><name>Shown</name><details height=\"width / 2\"><script>trace(this.name + ' ' + width);</script>"
          "</details><init/></mod>");
    info = read("data/mods/m");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->addInfo(rt::Dynamic(), rt::Dynamic(), 100, 4, 4), 50);
    EXPECT_TRUE(hasLine("Shown 100"));
}

}  // namespace
}  // namespace datatest
