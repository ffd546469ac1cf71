// The developer console and the debug overlay on the recording fake with recording off.
// Targets (Release): one refresh of the overlay with five watch expressions at most 0.2 ms,
// the memory figure it reads every frame included; with 20,000 rows in the log, adding a
// row and drawing the open console at most 1 ms a frame, since the list draws only the
// rows in view.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string>

#include "ConsoleSupport.h"
#include "platform/FakeBackend.h"
#include "platform/Framebuffer.h"
#include "platform/Image.h"
#include "platform/Register.h"
#include "platform/System.h"
#include "platform/graphics4/Register.h"
#include "quonda/app/Application.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/console/DebugInfo.h"
#include "quonda/console/DebugInfoText.h"
#include "quonda/console/DeveloperConsole.h"
#include "quonda/console/MyTextField.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/renderer/Register.h"
#include "quonda/renderer/shader/Register.h"
#include "quonda/renderer/shader/Shader.h"
#include "runtime/Register.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"
#include "script/InterpClasses.h"
#include "script/Register.h"

namespace {

using quonda::console::DeveloperConsole;

// A started fake platform at 1280 x 720, the application and an open console whose font
// has a page, so that its rows lay out and draw.
class ConsoleScene {
public:
    ConsoleScene() {
        registerOnce();
        ::setenv("QUONDA_HOME", "/tmp/quonda-bench-console", 1);
        platform::SystemOptions options;
        options.width = 1280;
        options.height = 720;
        options.backend = platform::BackendKind::Fake;
        platform::System::start(options);
        platform::FakeBackend::current()->device().recording = false;
        platform::System::notifyOnFrames([this](std::span<platform::Framebuffer* const> fbs) { fb = fbs[0]; });
        app = rt::make<quonda::app::Application>();
        auto font = quonda::test::asciiFont();
        font->userData = rt::Dynamic(platform::Image::create(16, 16));
        DeveloperConsole::begin(rt::Dynamic(font));
        DeveloperConsole::toggle();
        // Ten frames of sliding down, each one tick long.
        platform::System::run(1);
        for (int i = 0; i < 10; ++i) {
            auto tick = rt::make<quonda::event::FloatEvent>("enterFrame", 1.0);
            app->dispatchEvent(tick.get());
        }
        console = DeveloperConsole::instance();
    }
    ~ConsoleScene() {
        app->root->removeAll();
        quonda::common::TraceOutput::set(rt::Dynamic());
        DeveloperConsole::instance() = nullptr;
        DeveloperConsole::handleAction() = rt::Dynamic();
        DeveloperConsole::oldTrace() = rt::Dynamic();
        quonda::app::Application::setCriticalError(rt::Dynamic());
        console = nullptr;
        app = nullptr;
        quonda::app::Application::setInstance(nullptr);
        quonda::renderer::shader::Shader::current = nullptr;
        quonda::renderer::shader::Shader::bound = nullptr;
        platform::System::shutdown();
    }
    void type(const char* line) {
        console->text->setText(rt::String(line));
        console->text->keyDown(13);
    }
    void draw() { app->renderRoot(fb); }

    platform::Framebuffer* fb = nullptr;
    rt::Ref<quonda::app::Application> app;
    rt::Ref<DeveloperConsole> console;

private:
    static void registerOnce() {
        static bool done = false;
        if (done) return;
        done = true;
        rt::registerRuntimeClasses();
        script::registerClasses();
        script::registerInterpClasses();
        platform::registerClasses();
        platform::graphics4::registerClasses();
        quonda::renderer::registerClasses();
        quonda::renderer::shader::registerClasses();
        quonda::test::registerConsoleClasses();
    }
};

// One "enterFrame" refresh of the shown overlay: the frame rate, the memory figure and five
// expressions parsed and evaluated with the console's variables.
void OverlayRefreshWithFiveWatches(benchmark::State& state) {
    ConsoleScene scene;
    scene.console->vars->set(rt::String("x"), rt::Dynamic(21));
    scene.console->vars->set(rt::String("name"), rt::Dynamic("belt"));
    for (const char* line : {"watch x * 2", "watch name + \" \" + x", "watch x > 20", "watch [x, x + 1, x + 2]",
                             "watch Math.floor(x / 4)"})
        scene.type(line);
    scene.type("debug");
    auto* overlay = dynamic_cast<quonda::console::DebugInfoText*>(scene.console->debug_info->getChildAt(0).get());
    for (auto _ : state) overlay->update(nullptr);
    const rt::String shown = rt::toText(overlay->text->get());
    state.counters["lines"] = static_cast<double>(std::count(shown.view().begin(), shown.view().end(), '\n') + 1);
}
BENCHMARK(OverlayRefreshWithFiveWatches)->Unit(benchmark::kMicrosecond);

// The memory figure alone, read from the process's resident set once a frame.
void TotalMemory(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(DeveloperConsole::totalMemory());
}
BENCHMARK(TotalMemory)->Unit(benchmark::kMicrosecond);

// A frame of an open console whose log already holds the given number of rows: one more
// row, scrolled into view, and the console drawn. The time should not grow with the rows.
void RowAddedAndDrawn(benchmark::State& state) {
    ConsoleScene scene;
    const auto rows = static_cast<int>(state.range(0));
    for (int i = 0; i < rows; ++i) DeveloperConsole::log(rt::Dynamic("row " + std::to_string(i)));
    scene.draw();
    int n = 0;
    for (auto _ : state) {
        DeveloperConsole::log(rt::Dynamic("frame " + std::to_string(++n)));
        scene.draw();
    }
}
BENCHMARK(RowAddedAndDrawn)->ArgName("rows")->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
