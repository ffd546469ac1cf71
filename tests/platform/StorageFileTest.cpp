#include "platform/StorageFile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

std::string readText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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

// What stands where a storage file should be but is no plain file of a bounded size: a
// pipe (whose open waited for a writer for ever), a link to a device, a file larger than a
// storage file may hold (sparse: nothing is written). Each is left unread with a line and
// kept aside, and the next write puts a plain file in its place.
TEST(StorageFileTest, OnlyAPlainFileOfBoundedSizeIsRead) {
    const std::string folder = testsupport::tempPath("storage-kinds");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* line;
        bool keptAsLink;
    } cases[] = {
        {"pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "it is not a plain file",
         false},
        {"device", [](const std::string& p) { fs::create_symlink("/dev/null", p); }, "it is not a plain file", true},
        {"large",
         [](const std::string& p) {
             std::ofstream{p};
             fs::resize_file(p, StorageFile::kMaxFileBytes + 1);
         },
         "it holds 268435457 bytes, more than the 268435456 a storage file may hold", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StorageFile file(folder, c.name);
        c.make(file.path());
        // Were the pipe waited on, a writer comes after a while and the read gets a byte.
        std::atomic<bool> done{false};
        std::thread writer([&] {
            for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (done) return;
            const int fd = ::open(file.path().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) return;
            [[maybe_unused]] const ssize_t n = ::write(fd, "x", 1);
            ::close(fd);
        });
        ::testing::internal::CaptureStdout();
        const std::optional<std::vector<uint8_t>> read = file.read();
        done = true;
        writer.join();
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_FALSE(read.has_value());
        EXPECT_NE(printed.find("WARNING: storage file " + file.path() + " is not read: " + c.line), std::string::npos)
            << printed;
        EXPECT_TRUE(fs::exists(fs::symlink_status(file.path() + ".bad")));
        EXPECT_EQ(fs::is_symlink(file.path() + ".bad"), c.keptAsLink);
        ASSERT_TRUE(file.write({7}));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file.path())));
        EXPECT_EQ(file.read(), std::vector<uint8_t>{7});
    }
    fs::remove_all(folder);
}

// A write never goes through what is in the temporary file's place: a link to a file
// outside the folder, a second name of such a file, or a file a crashed write left. The
// file outside keeps its content, and the storage file becomes a plain file.
TEST(StorageFileTest, AWriteNeverGoesThroughWhatStandsInTheTemporaryFilesPlace) {
    const std::string folder = testsupport::tempPath("storage-planted");
    fs::remove_all(folder);
    fs::create_directories(folder + "/home");
    const std::string outside = folder + "/outside";
    const struct {
        const char* name;
        std::function<void(const std::string& temp)> plant;
    } cases[] = {
        {"link", [&](const std::string& temp) { fs::create_symlink(outside, temp); }},
        {"second name", [&](const std::string& temp) { fs::create_hard_link(outside, temp); }},
        {"leftover", [](const std::string& temp) { std::ofstream(temp) << "half a write"; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(outside) << "not the game's";
        StorageFile file(folder + "/home", "saves");
        c.plant(file.path() + ".tmp");
        ASSERT_TRUE(file.write({1, 2, 3}));
        EXPECT_EQ(readText(outside), "not the game's");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file.path())));
        EXPECT_EQ(file.read(), (std::vector<uint8_t>{1, 2, 3}));
        EXPECT_FALSE(fs::exists(fs::symlink_status(file.path() + ".tmp")));
        fs::remove(file.path());
    }
    fs::remove_all(folder);
}

// A content larger than a storage file may hold is not written (it would not be read
// back): the old content stays, with a line.
TEST(StorageFileTest, AContentLargerThanAStorageFileMayHoldIsNotWritten) {
    const std::string folder = testsupport::tempPath("storage-large");
    fs::remove_all(folder);
    StorageFile file(folder, "saves");
    ASSERT_TRUE(file.write({4}));
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(file.write(std::vector<uint8_t>(StorageFile::kMaxFileBytes + 1)));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("WARNING: cannot write storage file " + file.path() + ": 268435457 bytes, more than the "),
              std::string::npos)
        << printed;
    EXPECT_EQ(file.read(), std::vector<uint8_t>{4});
    fs::remove_all(folder);
}

}  // namespace
}  // namespace platform
