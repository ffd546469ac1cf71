/*
 * Checks the shared full-window container against the running application's root, and the
 * recursive folder removal against a real tree on disk. The container tests draw their
 * expectations from the root's children and the window size. The file tests work inside a
 * temporary folder made the current directory, because the removal is given relative paths
 * beginning with "import". Its rule is that nothing outside that folder may change, even when a
 * link leads there.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AdvFixture.h"
#include "quonda/adv/FileUtils.h"
#include "quonda/adv/FullContainer.h"
#include "quonda/display/Rectangle2D.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "support/TempPath.h"

namespace advtest {
namespace {

namespace fs = std::filesystem;
using quonda::adv::AdvApp;
using quonda::adv::FileUtils;

class ContainerAndFilesTest : public AdvFixture {};

TEST_F(ContainerAndFilesTest, TheWholeWindowContainerIsSharedAndReadsTheWindowAtEachCall) {
    makeApp();
    platform::System::run(1);
    auto full = AdvApp::getFullContainer();
    EXPECT_EQ(AdvApp::getFullContainer(), full);
    EXPECT_EQ(full->getWidth(), 1280);
    EXPECT_EQ(full->getHeight(), 720);
    // The rectangle starts with four values unlike the expected ones, so each check proves that
    // the call overwrote that field. The result, -1 to 1 on both axes, does not depend on the
    // window size.
    auto bounds = rt::make<quonda::display::Rectangle2D>(5, 6, 7, 8);
    full->getRootBounds(bounds.get());
    EXPECT_EQ(rt::toNumber(bounds->x), -1);
    EXPECT_EQ(rt::toNumber(bounds->y), -1);
    EXPECT_EQ(rt::toNumber(bounds->width), 2);
    EXPECT_EQ(rt::toNumber(bounds->height), 2);
    auto a = rt::make<quonda::display::DisplayObjectContainer>();
    auto b = rt::make<quonda::display::DisplayObjectContainer>();
    full->addDisplay(rt::Dynamic(a), 3, true);
    full->addDisplay(rt::Dynamic(b));
    full->addDisplay(rt::Dynamic(a));
    // Adding a child again moves it on top.
    EXPECT_EQ(app->root->getChildAt(0).get(), b.get());
    EXPECT_EQ(app->root->getChildAt(1).get(), a.get());
    EXPECT_EQ(app->root->getChildAt(2), nullptr);
    // Closing calls back at once, so a node waiting on it goes on.
    full->closeWindows(logger("closed"), false);
    EXPECT_EQ(log, (std::vector<std::string>{"closed"}));
    // The container is held in a static that outlives the test. Clearing it keeps a later test
    // from getting a container tied to this application.
    AdvApp::full_container = nullptr;
}

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = testsupport::tempPath("fileutils");
        // A run that was cut off may have left its tree behind, and the emptiness checks need a
        // known start.
        fs::remove_all(base);
        fs::create_directories(base + "/import/mod/sub/deeper");
        fs::create_directories(base + "/outside");
        std::ofstream(base + "/import/mod/a.txt") << "a";
        std::ofstream(base + "/import/mod/sub/deeper/b.txt") << "b";
        std::ofstream(base + "/outside/keep.txt") << "keep";
        old = fs::current_path();
        fs::current_path(base);
    }
    void TearDown() override {
        // Leave the folder before deleting it, or the process would be left with a current
        // directory that no longer exists.
        fs::current_path(old);
        fs::remove_all(base);
    }
    std::string base;
    fs::path old;
};

TEST_F(FileUtilsTest, EmptiesNestedFoldersAndKeepsTheTopOnlyWhenAsked) {
    FileUtils::removeDirectory(rt::String("import/mod"), false);
    EXPECT_TRUE(fs::is_directory("import/mod"));
    EXPECT_TRUE(fs::is_empty("import/mod"));
    FileUtils::removeDirectory(rt::String("import/mod"));
    EXPECT_FALSE(fs::exists("import/mod"));
    FileUtils::removeDirectory(rt::String("import/missing"));  // nothing there: nothing happens
}

TEST_F(FileUtilsTest, ALinkIsRemovedAsALinkAndItsTargetStays) {
    fs::create_directory_symlink(base + "/outside", "import/mod/link");
    // The overload with an error code reports a failure there instead of throwing.
    std::error_code ec;
    fs::create_symlink(base + "/outside/keep.txt", "import/mod/filelink", ec);
    FileUtils::removeDirectory(rt::String("import/mod"));
    EXPECT_FALSE(fs::exists("import/mod"));
    EXPECT_TRUE(fs::exists("outside/keep.txt"));
}

TEST_F(FileUtilsTest, PathsOutsideTheImportFolderAreRefused) {
    // The link makes "import/escape/sub" look like a path below import although it resolves into
    // outside, so checking the prefix of the text would not be enough.
    fs::create_directory_symlink(base + "/outside", "import/escape");
    for (const char* path :
         {"outside", "import", "import/", "import/../outside", "/tmp", "import/escape/sub", "data/mods/x"}) {
        SCOPED_TRACE(path);
        EXPECT_THROW(FileUtils::removeDirectory(rt::String(path)), rt::ScriptException);
    }
    EXPECT_TRUE(fs::exists("outside/keep.txt"));
    // Naming the link itself removes the link, never what it points at.
    FileUtils::removeDirectory(rt::String("import/escape"));
    EXPECT_FALSE(fs::is_symlink("import/escape"));
    EXPECT_TRUE(fs::exists("outside/keep.txt"));
    EXPECT_TRUE(fs::exists("import/mod/a.txt"));
}

}  // namespace
}  // namespace advtest
