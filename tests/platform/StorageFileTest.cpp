#include "platform/StorageFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/Storage.h"
#include "support/TempPath.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(StorageFileTest, OnlyPlainFileNamesAreSafe) {
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"settings", true}, {"saves", true},   {"a-b_c.1", true}, {".hidden", true},   {"", false},
        {".", false},       {"..", false},     {"../x", false},   {"a/b", false},      {"/abs", false},
        {"a\\b", false},    {"sp ace", false}, {"tab\t", false},  {"\xC3\xA9", false},
    };
    for (const auto& c : cases) EXPECT_EQ(Storage::isSafeName(c.name), c.safe) << c.name;
    EXPECT_FALSE(Storage::isSafeName(std::string_view("x\0y", 3)));
    EXPECT_EQ(Storage::namedFile("../x"), nullptr);
}

TEST(StorageFileTest, TheFolderComesFromTheEnvironment) {
    ScopedEnv home("HOME", "/home/player");
    {
        ScopedEnv q("QUONDA_HOME", "/q");
        ScopedEnv x("XDG_DATA_HOME", "/x");
        EXPECT_EQ(Storage::folder(), "/q");
    }
    {
        ScopedEnv q("QUONDA_HOME", nullptr);
        ScopedEnv x("XDG_DATA_HOME", "/x");
        EXPECT_EQ(Storage::folder(), "/x/quonda");
    }
    ScopedEnv q("QUONDA_HOME", nullptr);
    ScopedEnv x("XDG_DATA_HOME", nullptr);
    EXPECT_EQ(Storage::folder(), "/home/player/.local/share/quonda");
}

TEST(StorageFileTest, WritesReplaceTheWholeContentAndReadBack) {
    const std::string folder = testsupport::tempPath("storage-file") + "/deep/er";
    fs::remove_all(fs::path(folder).parent_path().parent_path());
    StorageFile file(folder, "saves");
    EXPECT_FALSE(file.read().has_value());
    ASSERT_TRUE(file.write({1, 2, 3, 4}));
    ASSERT_TRUE(file.write({5}));
    EXPECT_EQ(file.read(), (std::vector<uint8_t>{5}));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    EXPECT_TRUE(file.write({}));
    EXPECT_EQ(file.read(), std::vector<uint8_t>{});

    // Something that is there but cannot be read as a file is kept aside, not lost.
    fs::remove(file.path());
    fs::create_directories(file.path() + "/inside");
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(file.read().has_value());
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("WARNING: "), std::string::npos) << printed;
    EXPECT_TRUE(fs::is_directory(file.path() + ".bad/inside"));
    EXPECT_FALSE(fs::exists(file.path()));
    fs::remove_all(fs::path(folder).parent_path().parent_path());
}

}  // namespace
}  // namespace platform
