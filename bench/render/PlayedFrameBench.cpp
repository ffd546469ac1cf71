// A played frame of the game itself (update, render, finish) at 1280 x 720 on the software
// rasteriser: one player against four local players in split screen, all at the start of
// the yard. The program runs as a player starts it, from the title through its menus, then
// plays on without input; a run that plays more frames is timed against one that plays
// fewer, so the launch, the joining and the shut-down fall out of the figure.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempPath.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Title → Play → a new game (the title's first button).
constexpr const char* kOnePlayer = R"(60 mouse move 324 648 0 0
2 mouse down 0 324 648
2 mouse up 0 324 648
)";

// Title → Multiplayer; the keyboard, a pad in slot 0 and two virtual pads join, and the
// keyboard's select begins.
constexpr const char* kFourPlayers = R"(pad 0 connect Pad
pad Left connect
pad Right connect
60 mouse move 534 648 0 0
2 mouse down 0 534 648
2 mouse up 0 534 648
30 key down Space
3 key up Space
10 pad 0 button 0 1
3 pad 0 button 0 0
10 pad Left button 0 1
3 pad Left button 0 0
10 pad Right button 0 1
3 pad Right button 0 0
30
key down Enter
3 key up Enter
sync screen split
)";

// The title's console (Shift+Control+D) turns the shadow maps off for the run.
constexpr const char* kWithoutShadows = R"(key down Shift
key down Control
key down D
2 key up D
key up Control
key up Shift
20 text settings.get('shadows').setBool(false); trace('shadows off');
key down Enter
2 key up Enter
sync shadows off
key down Shift
key down Control
key down D
2 key up D
key up Control
key up Shift
20
)";

// The first frames of a game still build the ground's meshes on the workers; the frames
// timed come after them.
constexpr int kSettleFrames = 40;
constexpr int kTimedFrames = 60;

struct PlayedRun {
    bool ok = false;
    double wallMs = 0;  // from the "started" line to the end of the process
    double cpuMs = 0;   // the CPU time of all its threads over the same span
};

double secondsOfCpu(const rusage& r) {
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) * 1e-6;
}

// The CPU time a running process has used so far, from /proc.
double cpuSecondsOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the name in parentheses (which may hold spaces): state is field 3.
    std::istringstream fields(all.substr(all.rfind(')') + 2));
    std::string f;
    long long user = 0, system = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {
        if (i == 14) user = std::stoll(f);
        if (i == 15) system = std::stoll(f);
    }
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

class PlayedFrames {
public:
    PlayedFrames() : base_(testsupport::tempPath("played-frame-bench")) {
        fs::remove_all(base_);
        fs::create_directories(base_ / "root");
        fs::create_directories(base_ / "home");
        fs::create_directory_symlink(QUONDA_DATA, base_ / "root" / "data");
    }
    ~PlayedFrames() { fs::remove_all(base_); }

    // The program plays the joining script, then `frames` frames of the game without input.
    PlayedRun run(const char* joining, bool shadows, int frames) {
        const fs::path script = base_ / "script.txt";
        std::ofstream(script) << "sync screen title\n"
                              << (shadows ? "" : kWithoutShadows) << joining << "sync started\n"
                              << frames << "\n";
        std::vector<std::string> args = {QUONDA_PROGRAM, "--headless", "-novsync", "--verbose", "--size", "1280x720",
                                         "--seed", "1", "--root", (base_ / "root").string(),
                                         "--play-input", script.string()};
        std::vector<std::string> env = {"QUONDA_HOME=" + (base_ / "home").string(), "SDL_VIDEODRIVER=offscreen",
                                        "SDL_AUDIODRIVER=dummy"};
        for (char** e = environ; *e; ++e) {
            const std::string v(*e);
            if (v.rfind("QUONDA_HOME=", 0) && v.rfind("SDL_VIDEODRIVER=", 0) && v.rfind("SDL_AUDIODRIVER=", 0))
                env.push_back(v);
        }
        int out[2];
        if (pipe(out) != 0) return {};
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_adddup2(&files, out[1], 1);
        posix_spawn_file_actions_addclose(&files, out[0]);
        posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addchdir_np(&files, base_.c_str());
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, QUONDA_PROGRAM, &files, nullptr, pointers(args).data(),
                                        pointers(env).data());
        posix_spawn_file_actions_destroy(&files);
        close(out[1]);
        if (spawned != 0) {
            close(out[0]);
            return {};
        }
        return timed(pid, out[0]);
    }

private:
    static std::vector<char*> pointers(std::vector<std::string>& texts) {
        std::vector<char*> p;
        for (std::string& t : texts) p.push_back(t.data());
        p.push_back(nullptr);
        return p;
    }

    // Reads the output until the game starts, then waits for the end.
    static PlayedRun timed(pid_t pid, int output) {
        FILE* lines = fdopen(output, "r");
        PlayedRun r;
        bool started = false;
        std::chrono::steady_clock::time_point since;
        double cpuSince = 0;
        char line[4096];
        while (std::fgets(line, sizeof line, lines)) {
            if (!started && std::string(line).rfind("started ", 0) == 0) {
                started = true;
                since = std::chrono::steady_clock::now();
                cpuSince = cpuSecondsOf(pid);
            }
        }
        std::fclose(lines);
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        r.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
        r.cpuMs = (secondsOfCpu(usage) - cpuSince) * 1e3;
        r.ok = started && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return r;
    }

    fs::path base_;
};

struct FrameCost {
    bool ok = false;
    double wallMs = 0, cpuMs = 0;
};

// One frame's cost: the difference of a long and a short run over the frames between them.
FrameCost frameCost(PlayedFrames& program, const char* joining, bool shadows) {
    const PlayedRun shorter = program.run(joining, shadows, kSettleFrames);
    const PlayedRun longer = program.run(joining, shadows, kSettleFrames + kTimedFrames);
    return {shorter.ok && longer.ok, (longer.wallMs - shorter.wallMs) / kTimedFrames,
            (longer.cpuMs - shorter.cpuMs) / kTimedFrames};
}

// The figure is the wall time of a frame; the CPU time of all threads beside it shows how
// much of it is the rasteriser's workers on a loaded machine. Argument 0 plays without the
// shadow maps, which each view renders for itself.
void BM_PlayedFrameOneAndFourPlayers(benchmark::State& state) {
    PlayedFrames program;
    const bool shadows = state.range(0) != 0;
    FrameCost one, four;
    for (auto _ : state) {
        one = frameCost(program, kOnePlayer, shadows);
        four = frameCost(program, kFourPlayers, shadows);
        if (!one.ok || !four.ok) {
            state.SkipWithError("a run did not start its game or did not end well");
            return;
        }
    }
    state.counters["one_player_ms"] = one.wallMs;
    state.counters["four_players_ms"] = four.wallMs;
    state.counters["four_to_one"] = four.wallMs / one.wallMs;
    state.counters["one_player_cpu_ms"] = one.cpuMs;
    state.counters["four_players_cpu_ms"] = four.cpuMs;
}
BENCHMARK(BM_PlayedFrameOneAndFourPlayers)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
