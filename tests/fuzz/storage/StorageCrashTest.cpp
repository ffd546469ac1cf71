#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Storage.h"
#include "platform/StorageFile.h"
#include "quonda/common/Bytes.h"
#include "quonda/common/BytesInput.h"
#include "quonda/common/Data.h"
#include "quonda/common/Register.h"
#include "quonda/common/Settings.h"
#include "quonda/event/Register.h"
#include "runtime/Collector.h"
#include "support/TempPath.h"

namespace fuzzstoragetest {
namespace {

namespace fs = std::filesystem;
using quonda::common::Settings;

using Clock = std::chrono::steady_clock;

std::vector<uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The record a generation of the file holds: a counter, a name, and a payload large enough
// that writing it takes a while, so that kill points fall inside the write.
void fillGeneration(Settings& record, int generation, size_t payload) {
    record.get(rt::String("generation"))->setInt(rt::Dynamic(generation));
    record.get(rt::String("name"))->setString(rt::Dynamic(rt::String("slot " + std::to_string(generation))));
    std::vector<uint8_t> bytes(payload);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 31 + generation);
    record.get(rt::String("world"))->setBytes(rt::Dynamic(rt::make<quonda::common::Bytes>(std::move(bytes))));
}

// The bytes a record of that generation flushes to.
std::vector<uint8_t> generationBytes(const fs::path& home, const std::string& name, int generation, size_t payload) {
    const fs::path scratch = home / "expected";
    fs::create_directories(scratch);
    {
        auto record = rt::make<Settings>(std::make_shared<platform::StorageFile>(scratch.string(), name));
        fillGeneration(*record, generation, payload);
        record->flush();
    }
    rt::Collector::collect();
    return fileBytes(scratch / name);
}

// Runs body in a child process and answers its exit status; the child's first byte on the
// pipe tells the parent it is about to write, and then the parent may act.
struct Child {
    pid_t pid = -1;
    int ready = -1;
};

Child startChild(const std::function<int()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        setenv("QUONDA_STORAGE_READY_FD", std::to_string(fds[1]).c_str(), 1);
        _exit(body());
    }
    close(fds[1]);
    return {pid, fds[0]};
}

void signalReady() {
    const char* fd = std::getenv("QUONDA_STORAGE_READY_FD");
    const char byte = 1;
    if (fd) (void)!write(std::atoi(fd), &byte, 1);
}

bool waitReady(const Child& c) {
    char byte = 0;
    const bool ok = read(c.ready, &byte, 1) == 1;
    close(c.ready);
    return ok;
}

int finish(const Child& c) {
    int status = 0;
    waitpid(c.pid, &status, 0);
    return status;
}

// The child's side of a kill run: loads the named file through the storage folder, moves the
// record to the next generation and flushes it.
int writeNextGeneration(const std::string& name, int generation, size_t payload) {
    auto record = Settings::load(rt::String(name));
    signalReady();
    fillGeneration(*record, generation, payload);
    record->flush();
    return 0;
}

class StorageCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        quonda::event::registerClasses();
        quonda::common::registerClasses();
        home = testsupport::tempPath(std::string("crash-") +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(home);
        fs::create_directories(home);
        const char* old = std::getenv("QUONDA_HOME");
        if (old) oldHome = old;
        setenv("QUONDA_HOME", home.c_str(), 1);
    }
    void TearDown() override {
        if (oldHome.empty())
            unsetenv("QUONDA_HOME");
        else
            setenv("QUONDA_HOME", oldHome.c_str(), 1);
        rt::Collector::collect();
        std::error_code ec;
        fs::remove_all(home, ec);
    }

    // The file as a fresh load sees it; fails the test when the load refused it.
    void expectReadable(const std::string& name) {
        {
            auto record = rt::make<Settings>(platform::Storage::namedFile(name));
            EXPECT_FALSE(fs::exists(home / (name + ".bad"))) << name << " was refused";
        }
        rt::Collector::collect();
    }

    fs::path home;
    std::string oldHome;
};

// How many kill points a run takes: a few dozen in the ordinary test run, as many as
// QUONDA_KILL_POINTS asks for in the long run of scripts/fuzz.
int killPoints() {
    const char* n = std::getenv("QUONDA_KILL_POINTS");
    return n && std::atoi(n) > 0 ? std::atoi(n) : 12;
}

TEST_F(StorageCrashTest, AWriterKilledAnywhereLeavesTheOldOrTheNewFile) {
    constexpr size_t kPayload = size_t{256} << 10;
    for (const std::string name : {"settings", "saves"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> first = generationBytes(home, name, 1, kPayload);
        const std::vector<uint8_t> second = generationBytes(home, name, 2, kPayload);
        ASSERT_NE(first, second);
        // One run to its end tells how long a write takes from the ready signal on.
        platform::Storage::namedFile(name)->write(first);
        const Clock::time_point start = Clock::now();
        Child timing = startChild([&] { return writeNextGeneration(name, 2, kPayload); });
        ASSERT_TRUE(waitReady(timing));
        ASSERT_EQ(finish(timing), 0);
        const auto span = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start) * 5 / 4;
        ASSERT_EQ(fileBytes(home / name), second);

        const int points = killPoints();
        int sawOld = 0, sawNew = 0;
        for (int k = 0; k < points; ++k) {
            platform::Storage::namedFile(name)->write(first);
            Child c = startChild([&] { return writeNextGeneration(name, 2, kPayload); });
            ASSERT_TRUE(waitReady(c));
            const Clock::time_point at = Clock::now() + span * k / points;
            while (Clock::now() < at) {
            }
            kill(c.pid, SIGKILL);
            finish(c);
            const std::vector<uint8_t> now = fileBytes(home / name);
            if (now == first)
                ++sawOld;
            else if (now == second)
                ++sawNew;
            else
                FAIL() << "kill point " << k << " of " << points << " left " << now.size() << " bytes of neither";
            expectReadable(name);
        }
        // The points spread over the whole write: early ones keep the old file, late ones
        // see the new one.
        EXPECT_GT(sawOld, 0);
        EXPECT_GT(sawNew, 0);
    }
}

TEST_F(StorageCrashTest, AWriteThatRunsOutOfRoomKeepsTheOldFileAndSaysSo) {
    constexpr size_t kPayload = 64 * 1024;
    const std::vector<uint8_t> first = generationBytes(home, "saves", 1, kPayload);
    const std::vector<uint8_t> second = generationBytes(home, "saves", 2, kPayload);
    // Room for nothing, a few bytes, half, all but the last byte, and enough.
    const rlim_t limits[] = {0, 7, second.size() / 2, second.size() - 1, second.size()};
    for (rlim_t limit : limits) {
        SCOPED_TRACE(limit);
        ASSERT_TRUE(platform::Storage::namedFile("saves")->write(first));
        // The file-size limit makes the disk look full to this write alone, even as root.
        Child c = startChild([&] {
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit r {
                limit, limit
            };
            setrlimit(RLIMIT_FSIZE, &r);
            signalReady();
            return platform::Storage::namedFile("saves")->write(second) ? 0 : 3;
        });
        ASSERT_TRUE(waitReady(c));
        const int status = finish(c);
        ASSERT_TRUE(WIFEXITED(status));
        const bool fits = limit >= second.size();
        EXPECT_EQ(WEXITSTATUS(status), fits ? 0 : 3) << "a failed write must be reported";
        EXPECT_EQ(fileBytes(home / "saves"), fits ? second : first);
        EXPECT_FALSE(fs::exists(home / "saves.tmp")) << "the partial file stays behind";
        expectReadable("saves");
    }
}

}  // namespace
}  // namespace fuzzstoragetest
