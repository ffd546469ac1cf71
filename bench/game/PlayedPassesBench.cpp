// Where a played frame goes: the game itself, in this process, plays a new game at 1280 x 720
// on the software rasteriser without input, and the GPU is finished at each pass's end and
// at each step of the frame loop around the view. Counters: each pass's median milliseconds
// (the names BM_AreaFramePasses uses), the steps outside the passes, the frame, the sum of
// the passes and the rest. The synthetic area of the render bench shows what a pass costs;
// this shows what the played view asks of each one. "cpu <step>" is the main thread's own
// CPU time in a step (the program and the driver's work on that thread, not the rasteriser's
// threads), "main thread cpu" their sum over the frame.
//
// The steps outside the passes: "HUD and UI" from the view's last pass to the end of the
// frame's drawing, "present" from there to the next frame's start (the window's swap and
// the input), "world update" from the start to the end of the "update" listeners. The
// window's clear and the view's set-up have no mark of their own: they count in the first
// pass, "shadows".

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game/CommandLine.h"
#include "game/Launcher.h"
#include "game/Registration.h"
#include "platform/MainThread.h"
#include "platform/System.h"
#include "quonda/app/Application.h"
#include "render/AreaRenderer.h"
#include "runtime/Function.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The views before these are the title's and the first game frames', which still build
// the ground's meshes.
constexpr int kSettleViews = 40;
constexpr int kPlayedFrames = 120;
constexpr const char* kLastPass = "anti-aliasing or copy";

double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Marks {
    Clock::time_point last = Clock::now();
    double lastCpu = threadMs();
    std::map<std::string, double> frame;  // this frame's milliseconds by step
    std::vector<std::map<std::string, double>> frames;
    int views = 0;
    bool chained = false, listening = false;

    void mark(const std::string& step) {
        glFinish();
        const Clock::time_point now = Clock::now();
        frame[step] += std::chrono::duration<double, std::milli>(now - last).count();
        last = now;
        const double cpu = threadMs();
        frame["cpu " + step] += cpu - lastCpu;
        lastCpu = cpu;
    }
    // At the start of a frame: the last one is kept when it drew a settled view.
    void frameStarts() {
        mark("present");
        if (frame.count(kLastPass) && ++views > kSettleViews) frames.push_back(frame);
        frame.clear();
    }
};

Marks& marks() {
    static Marks m;
    return m;
}

// Runs at every frame's start, before the frame's listeners; the first also sets the marks
// that need the running game.
void atFrameStart() {
    Marks& m = marks();
    m.frameStarts();
    if (!m.listening) {
        if (rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance()) {
            m.listening = true;
            platform::System::notifyOnFrames([](auto) { marks().mark("HUD and UI"); });
            app->addEventListener(rt::String("update"), rt::makeFunction([](rt::Args) {
                                      marks().mark("world update");
                                      return rt::Dynamic();
                                  }),
                                  -1000000);
        }
    }
    platform::MainThread::post(atFrameStart);
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool outsideThePasses(const std::string& step) {
    return step == "HUD and UI" || step == "present" || step == "world update";
}

void BM_PlayedFramePasses(benchmark::State& state) {
    const fs::path home = fs::temp_directory_path() / "quonda-played-passes";
    fs::remove_all(home);
    fs::create_directories(home);
    setenv("QUONDA_HOME", home.c_str(), 1);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string frames = std::to_string(kPlayedFrames);
    const char* argv[] = {"quonda", "--headless", "-novsync", "--size", "1280x720", "--seed", "1",
                          "--root", QUONDA_ROOT, "--new-game", "--frames", frames.c_str()};
    const game::CommandLine options = game::CommandLine::parse(int(std::size(argv)), const_cast<char**>(argv));
    game::registerAllClasses();
    for (auto _ : state) {
        // The first pass starts the marks at the frames' starts, once the frame loop runs.
        render::AreaRenderer::passDone = [](const char* pass) {
            Marks& m = marks();
            if (!m.chained) platform::MainThread::post(atFrameStart);
            m.chained = true;
            m.mark(pass);
        };
        const int status = game::Launcher::run(options);
        render::AreaRenderer::passDone = nullptr;
        if (status != 0) state.SkipWithError("the game did not end well");
    }
    const Marks& m = marks();
    std::map<std::string, std::vector<double>> bySteps;
    std::vector<double> whole, passes, outside, mainCpu;
    for (const auto& frame : m.frames) {
        double all = 0, out = 0;
        double cpu = 0;
        for (const auto& [step, ms] : frame) {
            bySteps[step].push_back(ms);
            if (step.rfind("cpu ", 0) == 0) {
                cpu += ms;
                continue;
            }
            all += ms;
            if (outsideThePasses(step)) out += ms;
        }
        mainCpu.push_back(cpu);
        whole.push_back(all);
        passes.push_back(all - out);
        outside.push_back(out);
    }
    for (const auto& [step, ms] : bySteps) state.counters[step] = median(ms);
    state.counters["frame"] = median(whole);
    state.counters["sum of passes"] = median(passes);
    state.counters["outside the passes"] = median(outside);
    state.counters["main thread cpu"] = median(mainCpu);
    state.counters["frames"] = double(m.frames.size());
    fs::remove_all(home);
}
BENCHMARK(BM_PlayedFramePasses)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
