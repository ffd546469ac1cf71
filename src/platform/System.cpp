#include "platform/System.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/Backend.h"
#include "platform/FakeBackend.h"
#include "platform/QuitSignals.h"
#include "platform/Framebuffer.h"
#include "platform/Gamepad.h"
#include "platform/Keyboard.h"
#include "platform/MainThread.h"
#include "platform/Mouse.h"
#include "platform/Scheduler.h"
#include "platform/Shaders.h"
#include "platform/Window.h"
#include "runtime/ScriptException.h"

namespace platform {

std::unique_ptr<Backend> makeSdlBackend();

std::unique_ptr<Backend> makeBackend(BackendKind kind) {
    if (kind == BackendKind::Fake) return std::make_unique<FakeBackend>();
    return makeSdlBackend();
}

namespace {

struct State {
    std::unique_ptr<Backend> backend;
    std::vector<System::FramesListener> frameListeners;
    std::vector<std::function<void()>> presentedListeners;
    std::vector<std::function<void()>> shutdownListeners;
    System::ClipboardOut cut, copy;
    System::ClipboardIn paste;
    System::DropFilesListener dropFiles;
    std::function<void()> foreground, background;
    std::function<void()> scriptError;
    bool stopRequested = false;
    bool inRun = false;
    double fixedFrameSeconds = 0;
    double fixedFrames = 0;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

// Window 0 and its frame buffer hold no state, so one instance of each serves every run.
class SystemObjects {
public:
    static Window& window() {
        static Window w;
        return w;
    }
    static Framebuffer& framebuffer() {
        static Framebuffer f;
        return f;
    }
    static Keyboard& keyboard() {
        static Keyboard k;
        return k;
    }
    static Mouse& mouse() {
        static Mouse m;
        return m;
    }
};

Mouse* Mouse::get(int index) {
    return index == 0 && System::isRunning() ? &SystemObjects::mouse() : nullptr;
}

Keyboard* Keyboard::get(int index) {
    return index == 0 && System::isRunning() ? &SystemObjects::keyboard() : nullptr;
}

Window* Window::get(int index) {
    return index == 0 && System::isRunning() ? &SystemObjects::window() : nullptr;
}

void System::start(const SystemOptions& options, const std::function<void(Window&)>& ready) {
    State& s = state();
    if (s.backend) throw std::logic_error("the platform system is already running");
    std::unique_ptr<Backend> backend = makeBackend(options.backend);
    try {
        backend->start(options);
    } catch (...) {
        backend->shutdown();
        throw;
    }
    s.backend = std::move(backend);
    s.stopRequested = false;
    s.fixedFrameSeconds = options.fixedFrameSeconds > 0 ? options.fixedFrameSeconds : 0;
    s.fixedFrames = 0;
    // Every GPU program exists, its pairs linked, before any code can draw; a program that
    // does not build stops the start with an error naming it.
    try {
        Shaders::reset();
        Shaders::init();
    } catch (...) {
        shutdown();
        throw;
    }
    if (ready) ready(SystemObjects::window());
}

bool System::isRunning() {
    return state().backend != nullptr;
}

void System::notifyOnFrames(FramesListener listener) {
    if (listener) state().frameListeners.push_back(std::move(listener));
}

void System::afterPresent(std::function<void()> once) {
    if (once) state().presentedListeners.push_back(std::move(once));
}

void System::notifyOnShutdown(std::function<void()> listener) {
    if (listener) state().shutdownListeners.push_back(std::move(listener));
}

void System::notifyOnCutCopyPaste(ClipboardOut cut, ClipboardOut copy, ClipboardIn paste) {
    State& s = state();
    s.cut = std::move(cut);
    s.copy = std::move(copy);
    s.paste = std::move(paste);
}

namespace {

void putOnClipboard(const System::ClipboardOut& source) {
    Backend* b = System::backend();
    if (!b || !source) return;
    // A copy: the callback may replace the callbacks.
    System::ClipboardOut call = source;
    b->setClipboardText(call());
}

}  // namespace

void System::sendCutEvent() {
    putOnClipboard(state().cut);
}

void System::sendCopyEvent() {
    putOnClipboard(state().copy);
}

void System::sendPasteEvent() {
    Backend* b = backend();
    if (!b || !state().paste) return;
    ClipboardIn call = state().paste;
    call(b->clipboardText());
}

void System::notifyOnDropFiles(DropFilesListener listener) {
    state().dropFiles = std::move(listener);
}

void System::sendDropFilesEvent(const std::string& path) {
    if (!backend() || path.empty() || !state().dropFiles) return;
    // A copy: the listener may replace itself.
    DropFilesListener call = state().dropFiles;
    call(path);
}

void System::notifyOnFocus(std::function<void()> foreground, std::function<void()> background) {
    state().foreground = std::move(foreground);
    state().background = std::move(background);
}

void System::sendFocusEvent(bool focused) {
    if (!backend()) return;
    // A copy: the listener may replace itself.
    std::function<void()> call = focused ? state().foreground : state().background;
    if (call) call();
}

double System::get_time() {
    Backend* b = backend();
    if (!b) return 0.0;
    return state().fixedFrameSeconds > 0 ? state().fixedFrames * state().fixedFrameSeconds : b->time();
}

namespace {

struct RunGuard {
    bool& flag;
    explicit RunGuard(bool& f) : flag(f) { flag = true; }
    ~RunGuard() { flag = false; }
};

}  // namespace

void System::onScriptError(std::function<void()> handler) {
    state().scriptError = std::move(handler);
}

namespace {

// One step of a frame; a script error it raises goes to the handler, or on out of run.
template <class Step>
void guarded(const State& s, Step&& step) {
    try {
        step();
    } catch (const rt::ScriptException&) {
        if (!s.scriptError) throw;
        // A copy: the handler may replace itself.
        const std::function<void()> report = s.scriptError;
        report();
    }
}

}  // namespace

int System::run(int maxFrames) {
    State& s = state();
    if (!s.backend) throw std::logic_error("the platform system is not running");
    if (s.inRun) throw std::logic_error("the frame loop is already running");
    RunGuard guard(s.inRun);
    Framebuffer* framebuffers[] = {&SystemObjects::framebuffer()};
    int frames = 0;
    while (!s.stopRequested && (maxFrames <= 0 || frames < maxFrames)) {
        if (!s.backend->pollEvents()) break;
        // What worker threads finished since the last frame (loads, their errors) is
        // delivered here, once per frame, before the frame's own listeners run.
        // A task that fails leaves the later ones for the next frame.
        guarded(s, [] { MainThread::pump(); });
        guarded(s, [] { Scheduler::executeDueTasks(); });
        // By index: a listener may add listeners, which run from the next frame on.
        size_t count = s.frameListeners.size();
        for (size_t i = 0; i < count; ++i) {
            FramesListener listener = s.frameListeners[i];
            guarded(s, [&] { listener(std::span<Framebuffer* const>(framebuffers)); });
        }
        s.backend->present();
        // Moved out first: a listener may ask to hear of the next frame.
        for (const std::function<void()>& presented : std::exchange(s.presentedListeners, {})) presented();
        QuitSignals::frameEnded();
        ++frames;
        s.fixedFrames += 1;
    }
    return frames;
}

void System::stop() {
    state().stopRequested = true;
}

void System::shutdown() {
    State& s = state();
    if (!s.backend) return;
    if (s.inRun) throw std::logic_error("shutdown from inside the frame loop; call stop instead");
    std::vector<std::function<void()>> listeners = std::move(s.shutdownListeners);
    s.shutdownListeners.clear();
    s.frameListeners.clear();
    s.presentedListeners.clear();
    s.cut = nullptr;
    s.copy = nullptr;
    s.paste = nullptr;
    s.dropFiles = nullptr;
    s.foreground = nullptr;
    s.background = nullptr;
    s.scriptError = nullptr;
    SystemObjects::keyboard().clearListeners();
    SystemObjects::mouse().clearListeners();
    Gamepad::clearAll();
    Scheduler::clear();
    // The window is released even when a listener fails; the failure is passed on after.
    std::exception_ptr failure;
    for (auto& listener : listeners) {
        try {
            listener();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    s.backend->shutdown();
    s.backend.reset();
    s.stopRequested = false;
    if (failure) std::rethrow_exception(failure);
}

Backend* System::backend() {
    return state().backend.get();
}

}  // namespace platform
