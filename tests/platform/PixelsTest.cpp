#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "platform/Pixels.h"
#include "platform/PngFile.h"
#include "support/TempPath.h"

using platform::Pixels;
using platform::PngFile;

TEST(PixelsTest, ArgbMapsOntoRgbaBytesAndOutsideReadsAsZero) {
    Pixels p(3, 2);
    p.setArgb(2, 1, 0x80112233);
    EXPECT_EQ(p.argbAt(2, 1), 0x80112233u);
    const uint8_t* px = &p.rgba()[(1 * 3 + 2) * 4];
    EXPECT_EQ(px[0], 0x11);
    EXPECT_EQ(px[1], 0x22);
    EXPECT_EQ(px[2], 0x33);
    EXPECT_EQ(px[3], 0x80);
    p.setArgb(3, 0, 0xFFFFFFFF);   // ignored, not written past the row
    p.setArgb(-1, 0, 0xFFFFFFFF);  // ignored
    EXPECT_EQ(p.argbAt(0, 1), 0u);
    EXPECT_EQ(p.argbAt(3, 0), 0u);
    EXPECT_EQ(p.argbAt(0, -1), 0u);
    EXPECT_TRUE(Pixels(-4, 5).empty());
}

TEST(PngFileTest, FailedWritesThrowAndLeaveNoFile) {
    Pixels image(2, 2);
    std::string path = testsupport::tempPath("missing-dir/out.png");
    EXPECT_THROW(PngFile::write(path, image), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(path));

    std::string emptyPath = testsupport::tempPath("empty.png");
    EXPECT_THROW(PngFile::write(emptyPath, Pixels()), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(emptyPath));
}

TEST(PngFileTest, FullDiskIsReportedAsAFailure) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    Pixels image(64, 64);
    EXPECT_THROW(PngFile::write("/dev/full", image), std::runtime_error);
}
