#pragma once

// The fixture of the end-to-end runs: the program started as a player starts it, in a
// fresh root and home, and what its runs printed and pictured.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game/archive/ZipFixture.h"
#include "game/InputScript.h"
#include "game/endtoend/ScreenCheck.h"
#include "support/ReadPng.h"
#include "support/TempPath.h"

extern char** environ;

namespace endtoend {

namespace fs = std::filesystem;

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

inline std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A root folder whose data/ is the game's own, and a home folder for the stores, both
// fresh for each test; runs of one test share them, as a player's runs do.
class EndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        base = testsupport::tempPath(std::string("endtoend-") +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(base);
        fs::create_directories(base / "root");
        fs::create_directories(base / "home");
        fs::create_directory_symlink(QUONDA_DATA, base / "root" / "data");
    }
    void TearDown() override { fs::remove_all(base); }

    // The program with the arguments, headless and without waiting for the display, its
    // output kept; no shell is involved.
    ProgramRun run(std::vector<std::string> args) {
        return finish(start(std::move(args)));
    }
    // The program started as run starts it; 0 when it could not start.
    pid_t start(std::vector<std::string> args) {
        // Verbose: the checks read the console lines a player's terminal is spared.
        if (quiet)
            args.insert(args.begin(), {QUONDA_PROGRAM, "--headless", "-novsync", "--root", (base / "root").string()});
        else
            args.insert(args.begin(),
                        {QUONDA_PROGRAM, "--headless", "-novsync", "--verbose", "--root", (base / "root").string()});
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        // The program draws through the GPU driver, whose own allocations the leak checker
        // would report, as for the GPU tests.
        std::vector<std::string> env = {"QUONDA_HOME=" + (base / "home").string(), "ASAN_OPTIONS=detect_leaks=0"};
        for (char** e = environ; *e; ++e) {
            const std::string v(*e);
            if (v.rfind("QUONDA_HOME=", 0) != 0 && v.rfind("ASAN_OPTIONS=", 0) != 0) env.push_back(v);
        }
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const fs::path out = base / "out.txt", err = base / "err.txt";
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // Script shots are written where the command is given.
        posix_spawn_file_actions_addchdir_np(&files, base.c_str());
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&files);
        return spawned == 0 ? pid : 0;
    }
    // Waits for a started program and reads what it wrote.
    ProgramRun finish(pid_t pid) {
        ProgramRun r;
        if (pid == 0) return r;
        int status = 0;
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = readAll(base / "out.txt");
        r.err = readAll(base / "err.txt");
        return r;
    }
    // The lines of the run's output that start with prefix.
    static std::vector<std::string> lines(const std::string& text, const std::string& prefix) {
        return linesWhere(text, [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }

    // The lines where the data is at fault: a script error or a failed script call names
    // the data file and line it came from ("data/core/objects.xml:script:22: ..."), loaders
    // warn, a definition the game asks for is missing ("No item found: suit") or a second one
    // takes the place of the first ("Overwrite item: stone"), and the game then tells the
    // player that things were left out. The game's console goes to the
    // standard output; the standard error is left out, where the memory checker and the GPU
    // driver print warnings of their own.
    static std::vector<std::string> dataFaults(const std::string& text) {
        return linesWhere(text, [](const std::string& l) {
            return l.find("Script Error") != std::string::npos || l.find(".xml:") != std::string::npos ||
                   l.find("WARNING") != std::string::npos || l.find("Warning: ") != std::string::npos ||
                   l.find(" found: ") != std::string::npos || l.find("Overwrite ") != std::string::npos ||
                   l.find("save_incomplete") != std::string::npos;
        });
    }

    template <class Keep>
    static std::vector<std::string> linesWhere(const std::string& text, Keep keep) {
        std::vector<std::string> found;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);)
            if (keep(l)) found.push_back(l);
        return found;
    }

    // The arguments of a scripted run of the committed script: small and drawn only when a
    // shot asks, since a drawn frame is most of a frame's cost without a GPU.
    static std::vector<std::string> scripted(const std::string& script) {
        return {"--size", "640x360", "--draw-every", "1000", "--play-input", std::string(QUONDA_SCRIPTS) + "/" + script};
    }
    // The one line that starts with prefix, or empty.
    static std::string line(const std::string& text, const std::string& prefix) {
        const std::vector<std::string> found = linesWhere(text, [&](const std::string& l) {
            return l.find(prefix) != std::string::npos && l.find("trace(") == std::string::npos;
        });
        return found.size() == 1 ? found[0] : std::string();
    }
    // The input events of a script as the player reads them, without their frames.
    static std::vector<std::string> eventsOf(const std::string& script) {
        const game::InputScript read = game::InputScript::read(script);
        EXPECT_TRUE(read.ok()) << read.error();
        std::vector<std::string> events;
        for (game::InputScript::Line line : read.lines()) {
            using Kind = game::InputScript::Kind;
            if (line.kind == Kind::Wait || line.kind == Kind::Sync || line.kind == Kind::Shot) continue;
            line.frames = 0;
            events.push_back(game::InputScript::write(line));
        }
        return events;
    }
    // The faults of a shot the script wrote.
    std::vector<std::string> shotFaults(const std::string& name, int players, endtoend::ScreenChecks checks = {}) {
        const fs::path shot = base / (name + ".png");
        if (!fs::exists(shot)) return {name + ".png was not written"};
        std::vector<std::string> faults = endtoend::screenFaults(testsupport::readPng(shot.string()), players, checks);
        for (std::string& f : faults) f = name + ": " + f;
        return faults;
    }

    // What every one-player run through the menus shows: logs without data faults; the HUD
    // over the game in play ("play", "loaded"), dimmed by the pause menu and absent from the
    // title; and the pause menu's window over the middle of the view it pauses.
    void expectOnePlayerShotsAndLogs(const ProgramRun& saved, const ProgramRun& loaded) {
        for (const ProgramRun* r : {&saved, &loaded})
            EXPECT_EQ(dataFaults(r->out), std::vector<std::string>{}) << r->out;
        for (const char* shot : {"title", "pause"}) EXPECT_EQ(shotFaults(shot, 1), std::vector<std::string>{});
        for (const char* shot : {"play", "loaded"})
            EXPECT_EQ(shotFaults(shot, 1, {.hudSlotFrames = true}), std::vector<std::string>{});
        if (fs::exists(base / "before-pause.png") && fs::exists(base / "pause.png"))
            EXPECT_GT(endtoend::middleChange(testsupport::readPng((base / "before-pause.png").string()),
                                             testsupport::readPng((base / "pause.png").string())),
                      0.25);
        else
            ADD_FAILURE() << "the pause shots were not written";
    }

    fs::path base;
    // Runs as a player starts them, without --verbose.
    bool quiet = false;
};

}  // namespace endtoend
