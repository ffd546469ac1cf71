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
