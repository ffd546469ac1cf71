#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "game/Main.h"
#include "game/ZipArchive.h"
#include "game/archive/ZipFixture.h"
#include "platform/FakeBackend.h"
#include "platform/System.h"
#include "platform/SystemOptions.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/AdvFixture.h"
#include "quonda/common/Bytes.h"
#include "quonda/data/DataFixture.h"
#include "quonda/data/ModHandler.h"
#include "quonda/data/ModInfo.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/Popup.h"
#include "quonda/ui/Prompt.h"
#include "runtime/ScriptException.h"
#include "support/HeadlessApp.h"
#include "ui/MenuScreen.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using archivetest::FixtureEntry;
using archivetest::readFile;
using archivetest::writeZip;

// A region whose windows close only when the test says so, as the title screen's do after
// their fade: the work handed to closeWindows runs later, outside the caller.
class SlowRegion : public advtest::RecordingContainer {
public:
    void closeWindows(const rt::Dynamic& callback, bool) override { pending.push_back(callback); }
    std::vector<rt::Dynamic> pending;
};

class ArchiveApp : public quonda::adv::AdvApp {
public:
    using AdvApp::AdvApp;
    rt::Ref<advtest::RecordingContainer> region = rt::make<advtest::RecordingContainer>();
    int32_t getUILayer() override { return 2; }
    int32_t getTransitionLayer() override { return 3; }
    rt::Dynamic getRootContainer() override { return rt::Dynamic(region); }
    void createPreloader() override { ++preloaders; }
    void reload(const rt::Dynamic&) override {}
    int preloaders = 0;
};

// A game folder of its own (data/, import/ and the exports), the application base over the
// fake platform, and the title screen showing unless a test takes it away.
class MainArchiveTest : public datatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // The exports go to the home folder, beside the saves: the test's own.
        if (const char* old = std::getenv("QUONDA_HOME")) oldHome = old;
        setenv("QUONDA_HOME", home().c_str(), 1);
        testsupport::HeadlessApp::start();
        quonda::adv::AdvApp::settings = settings;
        app = rt::make<ArchiveApp>();
        quonda::adv::AdvApp::settings = settings;
        quonda::adv::AdvApp::saves = rt::make<rt::StringMap>();
        Main::screen = rt::Dynamic(rt::make<ui::MenuScreen>(rt::Dynamic(), rt::Dynamic(), true));
        writeMod("data/core", "Core");
        ASSERT_TRUE(load());
        lines.clear();
    }
    void TearDown() override {
        Main::screen = rt::Dynamic();
        if (app) app->clear();
        app = nullptr;
        testsupport::HeadlessApp::stop();
        quonda::adv::AdvApp::settings = nullptr;
        quonda::adv::AdvApp::saves = nullptr;
        if (oldHome)
            setenv("QUONDA_HOME", oldHome->c_str(), 1);
        else
            unsetenv("QUONDA_HOME");
        DataFixture::TearDown();
    }

    fs::path base() const { return folder->base(); }
    fs::path home() const { return base() / "home"; }
    std::string zip(const std::string& name, const std::vector<FixtureEntry>& entries) {
        const std::string path = (base() / name).string();
        writeZip(path, entries);
        return path;
    }
    bool said(const std::string& part) const {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // The folders under import/, sorted.
    std::vector<std::string> importFolders() const {
        std::vector<std::string> out;
        if (!fs::exists(base() / "import")) return out;
        for (const auto& e : fs::directory_iterator(base() / "import")) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Imports the archive and waits for the data reload that follows.
    bool importAndReload(const std::string& path) {
        Main::importZip(rt::String(path));
        return testsupport::pumpUntil([this] { return said("Notice: "); });
    }
    static std::string modXml(const std::string& name) { return "<mod><name>" + name + "</name><init/></mod>"; }
    // Presses a button of the prompt (0 yes, 1 no) on the stage and ends its slide out, which
    // runs the button's function.
    void press(const rt::Ref<quonda::ui::Prompt>& prompt, int32_t button) {
        if (!prompt->parent) app->root->addChild(prompt.get());
        prompt->clickables->clickables->list->get(button).as<quonda::ui::Button>()->onClick();
        prompt->finishMove();
    }

    rt::Ref<ArchiveApp> app;
    std::optional<std::string> oldHome;
};

TEST_F(MainArchiveTest, SaveTextIsPaddedBase64AndDecodingIgnoresOnlyThePadding) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe", "//4="},
    };
    for (const auto& [plain, text] : cases) {
        const std::vector<uint8_t> bytes(plain.begin(), plain.end());
        EXPECT_EQ(Main::encodeSave(bytes).str(), text);
        EXPECT_EQ(Main::decodeSave(rt::String(text)), bytes) << text;
        std::string bare = text;
        while (!bare.empty() && bare.back() == '=') bare.pop_back();
        EXPECT_EQ(Main::decodeSave(rt::String(bare)), bytes) << bare;
    }
    for (const char* bad : {"Zm9v\n", "Zm 9v", "Zm9v!", "Zg==Zg=="})
        EXPECT_THROW(Main::decodeSave(rt::String(bad)), rt::ScriptException) << bad;
}

TEST_F(MainArchiveTest, ExportTakesTheFirstFreeNameAndHoldsTheSlotBytes) {
    const std::vector<uint8_t> record{0x0E, 0x00, 0x04, 0x00, 1, 2, 3, 250};
    quonda::adv::AdvApp::saves->set(rt::String("slot2"), rt::Dynamic(rt::make<quonda::common::Bytes>(record)));
    fs::create_directories(home());
    std::ofstream(home() / "slot2.tvs") << "old";
    std::ofstream(home() / "slot2_2.tvs") << "older";
    EXPECT_EQ(Main::exportFile(2).str(), "slot2_3.tvs");
    const std::string text = readFile(home() / "slot2_3.tvs");
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(Main::decodeSave(rt::String(text)), record);
    EXPECT_EQ(readFile(home() / "slot2.tvs"), "old");
    EXPECT_EQ(readFile(home() / "slot2_2.tvs"), "older");
    // Never into the game's own folder, which may be read-only or a source tree.
    EXPECT_FALSE(fs::exists(base() / "slot2_3.tvs"));

    // A link in the way is a taken name, never written through.
    quonda::adv::AdvApp::saves->set(rt::String("slot5"), rt::Dynamic(rt::make<quonda::common::Bytes>(record)));
    fs::create_symlink(home() / "elsewhere.txt", home() / "slot5.tvs");
    EXPECT_EQ(Main::exportFile(5).str(), "slot5_2.tvs");
    EXPECT_FALSE(fs::exists(home() / "elsewhere.txt"));
}

TEST_F(MainArchiveTest, ExportOfAnEmptySlotWritesNothing) {
    EXPECT_TRUE(Main::exportFile(7).isNull());
    EXPECT_TRUE(said("export_fail"));
    EXPECT_FALSE(fs::exists(home() / "slot7.tvs"));
}

TEST_F(MainArchiveTest, ImportOfTextThatHoldsNoSaveShowsImportFail) {
    EXPECT_THROW(Main::importFile(rt::String("not base64!")), rt::ScriptException);
    Main::importFile(Main::encodeSave({1, 2, 3}));
    EXPECT_TRUE(said("import_fail"));
}

TEST_F(MainArchiveTest, DroppedFilesAreTakenOnTheTitleScreenOnly) {
    std::ofstream(base() / "save.ZIP") << "Zm9v";
    Main::screen = rt::Dynamic();
    Main::dropFile(rt::String((base() / "save.ZIP").string()));
    EXPECT_TRUE(said("import_save"));
    EXPECT_FALSE(said("Import Fail"));

    // Upper-case ".ZIP" is no archive: the file is read as a save text, which holds no save.
    Main::screen = rt::Dynamic(rt::make<ui::MenuScreen>(rt::Dynamic(), rt::Dynamic(), true));
    lines.clear();
    Main::dropFile(rt::String("%20" + (base() / "save.ZIP").string() + "\n"));
    EXPECT_TRUE(said("import_fail"));
    EXPECT_FALSE(said("Import Fail"));  // decoded fine; the record was refused
}

TEST_F(MainArchiveTest, AnUndecodableDropReportedWhenTheWindowsCloseLater) {
    auto slow = rt::make<SlowRegion>();
    app->region = slow;
    std::ofstream(base() / "bad.tvs") << "@@@@";
    Main::dropFile(rt::String((base() / "bad.tvs").string()));
    ASSERT_EQ(slow->pending.size(), 1u);
    EXPECT_FALSE(said("import_fail"));
    EXPECT_NO_THROW(rt::call(slow->pending[0], {}));
    EXPECT_TRUE(said("Import Fail: "));
    EXPECT_TRUE(said("import_fail"));
}

TEST_F(MainArchiveTest, ASaveTextLargerThanAnySaveIsNotRead) {
    {
        std::ofstream big(base() / "big.tvs", std::ios::binary);
        big << std::string((size_t(32) << 20) + 4, 'A');
    }
    Main::dropFile(rt::String((base() / "big.tvs").string()));
    EXPECT_TRUE(said("Import Fail: Save file too large"));
    EXPECT_TRUE(said("import_fail"));
}

TEST_F(MainArchiveTest, ArchivesWithoutAUsableModDescriptionAreBadMods) {
    struct Case {
        const char* what;
        std::vector<FixtureEntry> entries;
        const char* logged;  // the failure line, or null for the plain notice
    };
    const std::vector<Case> cases = {
        {"no mod.xml", {{"readme.txt", "hi"}}, nullptr},
        {"mod.xml in a folder", {{"inner/mod.xml", modXml("Inner")}}, nullptr},
        {"empty mod.xml", {{"mod.xml", ""}}, nullptr},
        {"no name", {{"mod.xml", "<mod><init/></mod>"}}, "Import Mod Fail: No mod name defined."},
        {"name with an element", {{"mod.xml", "<mod><name><b/></name></mod>"}}, "Import Mod Fail: "},
        {"link entry", {{"mod.xml", modXml("Linked")}, {"data", "/etc", false, true}}, "Import Mod Fail: "},
        {"not an archive", {}, "Import Mod Fail: "},
    };
    for (const Case& c : cases) {
        lines.clear();
        const std::string path = (base() / "bad.zip").string();
        if (c.entries.empty())
            std::ofstream(path) << "no archive";
        else
            writeZip(path, c.entries);
        Main::importZip(rt::String(path));
        EXPECT_TRUE(said("bad_mod")) << c.what;
        if (c.logged) {
            EXPECT_TRUE(said(c.logged)) << c.what;
        }
        EXPECT_TRUE(importFolders().empty()) << c.what;
    }
}

// A mod whose description names it but which the data load then refuses leaves nothing
// under import/: it would be refused again at every start.
TEST_F(MainArchiveTest, AModTheLoadRefusesLeavesNoImportFolder) {
    Main::importZip(rt::String(zip("refused.zip", {{"mod.xml", "<mod><name>No Init</name></mod>"}})));
    ASSERT_TRUE(testsupport::pumpUntil([this] { return said("bad_mod"); }));
    EXPECT_TRUE(importFolders().empty());
    // A mod the load takes keeps its folder.
    lines.clear();
    ASSERT_TRUE(importAndReload(zip("taken.zip", {{"mod.xml", modXml("Taken")}})));
    EXPECT_EQ(Main::lastNotice, "import_mod");
    EXPECT_EQ(importFolders().size(), 1u);
}

// The notice of an imported mod pops up in the root container with the mod's name in it, as
// every notice of the game does.
// An import/ folder that is a symbolic link would take the mod wherever it points: the
// import is refused as a bad mod, naming why, and nothing is written there.
TEST_F(MainArchiveTest, AnImportFolderThatIsALinkIsNotWrittenThrough) {
    fs::create_directories(base() / "elsewhere");
    fs::create_directory_symlink(base() / "elsewhere", base() / "import");
    Main::importZip(rt::String(zip("linked.zip", {{"mod.xml", modXml("Linked")}})));
    ASSERT_TRUE(testsupport::pumpUntil([this] { return said("bad_mod"); }));
    EXPECT_TRUE(said("Import Mod Fail: Cannot import into import: it is a symbolic link"));
    EXPECT_TRUE(fs::is_empty(base() / "elsewhere"));
}

TEST_F(MainArchiveTest, AnImportedModsNoticePopsUpWithItsName) {
    // The reload after the import reads the core's language.
    writeMod("data/core", "Core", "",
             R"(<lang id="en"><section id="mods"><text id="import_mod">Imported {modname}.</text></section></lang>)");
    ASSERT_TRUE(importAndReload(zip("named.zip", {{"mod.xml", modXml("Named")}})));
    EXPECT_EQ(Main::lastNotice, "import_mod");
    quonda::ui::Popup* shown = nullptr;
    for (const auto& s : app->region->shown)
        if (auto* p = s.display.as<quonda::ui::Popup>()) shown = p;
    ASSERT_TRUE(shown) << "the notice is shown, not only logged";
    ASSERT_TRUE(shown->message);
    EXPECT_EQ(rt::toText(shown->message->get()).str(), "Imported Named.");
}

TEST_F(MainArchiveTest, AModIsUnpackedIntoANewImportFolderAndLoaded) {
    const std::string path = zip("mod.zip", {{"mod.xml", "<mod><name>First</name><name>My Mod</name><init/></mod>"},
                                             {"dir/", ""},
                                             {"empty.txt", ""},
                                             {"sub\\deep/a.txt", "A"},
                                             {"../outside.txt", "no"},
                                             {"/abs.txt", "no"}});
    ASSERT_TRUE(importAndReload(path));
    const std::vector<std::string> folders = importFolders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].size(), 8u);
    EXPECT_EQ(folders[0].find_first_not_of("0123456789ABCDEF"), std::string::npos);
    const fs::path dir = base() / "import" / folders[0];
    EXPECT_EQ(readFile(dir / "sub" / "deep" / "a.txt"), "A");
    EXPECT_FALSE(fs::exists(dir / "dir"));
    EXPECT_FALSE(fs::exists(dir / "empty.txt"));
    EXPECT_FALSE(fs::exists(base() / "import" / "outside.txt"));
    EXPECT_EQ(app->preloaders, 1);
    EXPECT_EQ(Main::lastNotice, "import_mod");
    rt::Ref<quonda::data::ModInfo> mod = quonda::data::ModHandler::getModFromPath(rt::String("import/" + folders[0]));
    ASSERT_TRUE(mod);
    EXPECT_EQ(mod->name.str(), "My Mod");  // the last name wins
    EXPECT_FALSE(said("bad_mod"));
}

TEST_F(MainArchiveTest, ReimportingAModAsksWhetherToReplaceIt) {
    ASSERT_TRUE(importAndReload(zip("v1.zip", {{"mod.xml", modXml("Same Mod")}, {"old.txt", "1"}})));
    const std::string first = importFolders().at(0);

    // Yes: the same folder, emptied first.
    lines.clear();
    Main::importZip(rt::String(zip("v2.zip", {{"mod.xml", modXml("same mod")}, {"new.txt", "2"}})));
    auto prompt = app->region->last<quonda::ui::Prompt>();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(app->region->shown.back().layer, 2);
    press(prompt, 0);
    ASSERT_TRUE(testsupport::pumpUntil([this] { return said("Notice: "); }));
    EXPECT_EQ(importFolders(), std::vector<std::string>{first});
    EXPECT_FALSE(fs::exists(base() / "import" / first / "old.txt"));
    EXPECT_EQ(readFile(base() / "import" / first / "new.txt"), "2");

    // No: a second folder beside it.
    lines.clear();
    Main::importZip(rt::String(zip("v3.zip", {{"mod.xml", modXml("Same Mod")}, {"third.txt", "3"}})));
    prompt = app->region->last<quonda::ui::Prompt>();
    ASSERT_TRUE(prompt);
    press(prompt, 1);
    ASSERT_TRUE(testsupport::pumpUntil([this] { return said("Notice: "); }));
    EXPECT_EQ(importFolders().size(), 2u);
    EXPECT_EQ(readFile(base() / "import" / first / "new.txt"), "2");
}

TEST_F(MainArchiveTest, AModOfTheSameKeyOutsideTheImportFolderIsNotReplaced) {
    writeMod("data/mods/local", "Local Mod");
    ASSERT_TRUE(load());
    lines.clear();
    const size_t shownBefore = app->region->shown.size();
    ASSERT_TRUE(importAndReload(zip("local.zip", {{"mod.xml", modXml("Local Mod")}})));
    EXPECT_EQ(app->region->shown.size(), shownBefore);  // no question
    EXPECT_EQ(importFolders().size(), 1u);
    EXPECT_TRUE(fs::exists(base() / "data" / "mods" / "local" / "mod.xml"));
}

}  // namespace
}  // namespace game
