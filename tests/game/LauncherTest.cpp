#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/Launcher.h"
#include "platform/System.h"
#include "support/ReadPng.h"
#include "support/TempPath.h"

using game::CommandLine;
using game::Launcher;

namespace {

TEST(LauncherTest, ScreenshotHoldsTheClearedFrameAtFullSize) {
    CommandLine cl;
    cl.frames = 3;
    cl.screenshot = testsupport::tempPath("launcher-test.png");
    std::filesystem::remove(cl.screenshot);
    const std::filesystem::path here = std::filesystem::current_path();
    EXPECT_EQ(Launcher::run(cl, platform::BackendKind::Fake), 0);
    // The run works in the data's folder and leaves the process where it was.
    EXPECT_EQ(std::filesystem::current_path(), here);
    platform::Pixels shot = testsupport::readPng(cl.screenshot);
    std::filesystem::remove(cl.screenshot);
    ASSERT_EQ(shot.width(), 1280);
    ASSERT_EQ(shot.height(), 720);
    EXPECT_EQ(shot.argbAt(0, 0), Launcher::kClearColor);
    EXPECT_EQ(shot.argbAt(1279, 719), Launcher::kClearColor);
    EXPECT_FALSE(platform::System::isRunning());
}

TEST(LauncherTest, UnwritableScreenshotFailsTheRun) {
    CommandLine cl;
    cl.frames = 1;
    cl.screenshot = testsupport::tempPath("no-such-dir/x.png");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Launcher::run(cl, platform::BackendKind::Fake), 1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("cannot write"), std::string::npos) << err;
    EXPECT_FALSE(platform::System::isRunning());
}

// /dev/full opens but takes no line: the recording is lost, and the run says so.
TEST(LauncherTest, ARecordingThatCannotBeWrittenFailsTheRun) {
    const std::string script = testsupport::tempPath("launcher-record.txt");
    std::ofstream(script) << "1 key down 13\n1 key up 13\n2\n";
    CommandLine cl;
    cl.playInput = script;
    cl.recordInput = "/dev/full";
    testing::internal::CaptureStderr();
    EXPECT_EQ(Launcher::run(cl, platform::BackendKind::Fake), 1);
    std::string err = testing::internal::GetCapturedStderr();
    std::filesystem::remove(script);
    EXPECT_NE(err.find("cannot write the input recording /dev/full"), std::string::npos) << err;
    EXPECT_FALSE(platform::System::isRunning());
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A run works in the home folder's game/, whose data/ links to the root's, so nothing it
// writes beside data/ lands in the game's own folder; a home whose game/data is a real
// folder, or one that cannot be made, leaves the run in the root.
TEST(LauncherTest, TheWorkFolderLinksTheRootsDataFromTheHome) {
    const fs::path base = testsupport::tempPath("launcher-work");
    fs::remove_all(base);
    fs::create_directories(base / "root" / "data");
    const std::string root = (base / "root").string();

    const std::string work = Launcher::workFolder(root, (base / "home").string());
    EXPECT_EQ(fs::path(work), base / "home" / "game");
    EXPECT_EQ(fs::read_symlink(base / "home" / "game" / "data"), base / "root" / "data");
    // A second run, and one from another root, find the link as they need it.
    EXPECT_EQ(Launcher::workFolder(root, (base / "home").string()), work);
    fs::create_directories(base / "other" / "data");
    EXPECT_EQ(Launcher::workFolder((base / "other").string(), (base / "home").string()), work);
    EXPECT_EQ(fs::read_symlink(base / "home" / "game" / "data"), base / "other" / "data");

    fs::create_directories(base / "real" / "game" / "data");
    EXPECT_EQ(Launcher::workFolder(root, (base / "real").string()), root);
    std::ofstream(base / "file") << "x";
    EXPECT_EQ(Launcher::workFolder(root, (base / "file").string()), root);
    fs::remove_all(base);
}

// The Mods page names data/mods of a root the player runs from (a source tree, a folder
// given), but of the installed data beside the program the home's import folder.
TEST(LauncherTest, TheModsFolderOfAnInstalledGameIsTheHomesImportFolder) {
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    ASSERT_FALSE(ec);
    const fs::path installed = (program.parent_path() / ".." / "share" / "quonda").lexically_normal();
    const fs::path base = testsupport::tempPath("launcher-mods");
    const std::string work = (base / "home" / "game").string();
    EXPECT_EQ(Launcher::modsFolder(installed.string(), work), work + "/import");
    EXPECT_EQ(Launcher::modsFolder((installed / ".." / "quonda").string(), work), work + "/import");
    EXPECT_EQ(Launcher::modsFolder((base / "root").string(), work), "data/mods");
    // A run left in the installed root itself (a home it could not write) has no import
    // folder of its own.
    EXPECT_EQ(Launcher::modsFolder(installed.string(), installed.string()), "data/mods");
}

// A home whose game/ is a symbolic link would have the data link, and every mod imported
// after, written wherever it points: the link is not followed, the run stays in the root,
// and one line says why.
TEST(LauncherTest, AWorkFolderThatIsALinkIsNotFollowed) {
    const fs::path base = testsupport::tempPath("launcher-work-link");
    fs::remove_all(base);
    fs::create_directories(base / "root" / "data");
    fs::create_directories(base / "home");
    fs::create_directories(base / "elsewhere");
    fs::create_directory_symlink(base / "elsewhere", base / "home" / "game");
    const std::string root = (base / "root").string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(Launcher::workFolder(root, (base / "home").string()), root);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "WARNING: " + (base / "home" / "game").string() +
                       " is a symbolic link; the game does not follow it and works in " + root + "\n");
    EXPECT_TRUE(fs::is_empty(base / "elsewhere"));
    // A dangling link is not made either.
    fs::remove(base / "home" / "game");
    fs::create_directory_symlink(base / "gone", base / "home" / "game");
    testing::internal::CaptureStderr();
    EXPECT_EQ(Launcher::workFolder(root, (base / "home").string()), root);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("is a symbolic link"), std::string::npos);
    EXPECT_FALSE(fs::exists(base / "gone"));
    fs::remove_all(base);
}

}  // namespace
