/*
 * Runs the window, the OpenGL context and the input on SDL, with or without a display. start()
 * settles the video driver first and builds the window, context and GPU device on top of it;
 * shutdown() takes them down again. In a frame, pollEvents() turns SDL events into calls on the
 * keyboard, mouse, gamepad and system, beginFrame() binds the target and present() shows the
 * result. When headless, drawing goes to a frame buffer object fitted to the window size, and a
 * sleep replaces the wait for vertical sync.
 */
#include "platform/SdlBackend.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>

#include "platform/Gamepad.h"
#include "platform/VirtualPad.h"
#include "platform/Keyboard.h"
#include "platform/Mouse.h"
#include "platform/QuitSignals.h"
#include "platform/SdlKeyCodes.h"
#include "platform/System.h"
#include "platform/graphics4/GlDevice.h"

namespace platform {

std::unique_ptr<Backend> makeSdlBackend() {
    return std::make_unique<SdlBackend>();
}

namespace {

// About 60 frames a second.
constexpr auto kHeadlessFramePeriod = std::chrono::microseconds(16667);

// A variable that is set but empty counts as unset.
bool hasEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// SDL_GetError tells of the latest SDL error, so call this straight after the failed call, before
// any other SDL call.
[[noreturn]] void sdlFailure(const char* what) {
    throw std::runtime_error(std::string(what) + ": " + SDL_GetError());
}

uint32_t sdlModeFlags(WindowMode mode) {
    switch (mode) {
    case WindowMode::Fullscreen: return SDL_WINDOW_FULLSCREEN_DESKTOP;
    case WindowMode::ExclusiveFullscreen: return SDL_WINDOW_FULLSCREEN;
    case WindowMode::Windowed: break;
    }
    return 0;
}

}  // namespace

SdlBackend::~SdlBackend() {
    shutdown();
}

// Must run before SDL_Init, which reads the hint. Headless mode is chosen by the options, by
// SDL_VIDEODRIVER=offscreen, or because neither DISPLAY nor WAYLAND_DISPLAY is set; otherwise SDL
// picks its driver itself.
void SdlBackend::chooseVideoDriver(const SystemOptions& options) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    bool offscreenAsked = driver && std::strcmp(driver, "offscreen") == 0;
    bool display = hasEnv("DISPLAY") || hasEnv("WAYLAND_DISPLAY");
    if (!options.headless && !offscreenAsked && display) return;
    // Override priority: it also beats an SDL_VIDEODRIVER naming a driver that cannot
    // work here.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    headless_ = true;
    // Offscreen there is no display to wait for, so a wish for vertical sync is met by paceFrame
    // instead.
    paced_ = options.framebuffer.verticalSync;
    if (!display && !options.headless && !offscreenAsked)
        std::printf("No display found: running headless (offscreen video driver)\n");
    else
        std::printf("Running headless (offscreen video driver)\n");
    std::fflush(stdout);
}

void SdlBackend::createWindow(const SystemOptions& options) {
    // SDL applies these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.framebuffer.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, options.framebuffer.stencilBits);
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | sdlModeFlags(options.mode);
    window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                               options.height, flags);
    if (!window_) sdlFailure("cannot open the window");
    // The size to return to from fullscreen; setWindowMode refreshes it each time it leaves
    // windowed mode.
    windowedWidth_ = options.width;
    windowedHeight_ = options.height;
}

void SdlBackend::createContext(const SystemOptions& options) {
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) sdlFailure("cannot create an OpenGL 3.3 core context");
    if (SDL_GL_MakeCurrent(window_, context_) != 0) sdlFailure("cannot use the OpenGL context");
    // epoxy reports the version as major * 10 + minor, so 3.3 is 33. It asks the current context,
    // hence after SDL_GL_MakeCurrent.
    if (epoxy_gl_version() < 33) throw std::runtime_error("OpenGL 3.3 or later is needed");
    // A driver that refuses vsync still runs, only unpaced.
    SDL_GL_SetSwapInterval(options.framebuffer.verticalSync ? 1 : 0);
}

// Each step relies on the ones before it, and a failing one throws. What was made by then is
// recorded in the members, so shutdown() can release it.
void SdlBackend::start(const SystemOptions& options) {
    chooseVideoDriver(options);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) sdlFailure("cannot start the video system");
    videoStarted_ = true;
    // After SDL_Init, so that the handlers saved for passing on the first signal are SDL's.
    QuitSignals::install();
    Gamepad::startSdl();
    createWindow(options);
    createContext(options);
    // Needs the current context. Done here, a driver that cannot make the target fails at the
    // start and not in the first frame.
    if (headless_) fitOffscreenTarget();
    gpu_ = std::make_unique<graphics4::GlDevice>();
    // Taken after the setup, so time() does not count the opening of the window and the context.
    startTime_ = Clock::now();
    nextFrame_ = startTime_ + kHeadlessFramePeriod;
    quitRequested_ = false;
    lockWarned_ = false;
}

// Also runs from the destructor, possibly for a second time or after a start that threw halfway;
// handles are therefore tested and reset as they are released.
void SdlBackend::shutdown() {
    // The GPU's objects go while their context is still current.
    gpu_.reset();
    releaseOffscreenTarget();
    if (context_) SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    VirtualPad::detachAll();
    Gamepad::stopSdl();
    // Before SDL_Quit, so that SDL finds its own signal handlers in place when it removes them.
    QuitSignals::uninstall();
    if (videoStarted_) SDL_Quit();
    videoStarted_ = false;
    // The driver choice belongs to this run only.
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    headless_ = false;
    paced_ = false;
}

double SdlBackend::time() {
    return std::chrono::duration<double>(Clock::now() - startTime_).count();
}

// Empties the whole queue even after a quit event. The quit flag stays set until the next start(),
// so every later call returns false too.
bool SdlBackend::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(&event);
    return !quitRequested_;
}

// Keyboard and mouse may be null while the system is stopped; their events are then dropped.
// Listeners run inside this call, and what they throw leaves pollEvents with the remaining events
// still queued.
void SdlBackend::handleEvent(const void* sdlEvent) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    Keyboard* keyboard = Keyboard::get(0);
    switch (event.type) {
    case SDL_QUIT: quitRequested_ = true; break;
    case SDL_KEYDOWN: {
        const int code = SdlKeyCodes::toKeyCode(event.key.keysym.sym, event.key.keysym.scancode);
        // A held key is reported once: the schemes and the text field repeat on their own
        // clock, and the system's repeats would come on top of theirs.
        if (keyboard && event.key.repeat == 0) keyboard->sendDownEvent(code);
        // The clipboard shortcuts; a held key repeats them like typed letters.
        if ((event.key.keysym.mod & KMOD_CTRL) != 0) {
            // Letter codes are those of the capitals (X is 88) whether or not Shift is down. The
            // shortcut comes after the key press, so key listeners hear of it first.
            if (code == 'X') System::sendCutEvent();
            if (code == 'C') System::sendCopyEvent();
            if (code == 'V') System::sendPasteEvent();
        }
        break;
    }
    case SDL_KEYUP:
        if (keyboard) keyboard->sendUpEvent(SdlKeyCodes::toKeyCode(event.key.keysym.sym, event.key.keysym.scancode));
        break;
    case SDL_TEXTINPUT:
        if (keyboard) keyboard->sendTextEvent(event.text.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Further buttons move down by one to stay clear of 0 to 2: SDL's 4 becomes 3 and its 5
        // becomes 4.
        if (Mouse* mouse = Mouse::get(0)) {
            // SDL counts 1 left, 2 middle, 3 right; the game 0 left, 1 right, 2 middle.
            const int button = event.button.button == SDL_BUTTON_LEFT     ? 0
                               : event.button.button == SDL_BUTTON_RIGHT  ? 1
                               : event.button.button == SDL_BUTTON_MIDDLE ? 2
                                                                          : event.button.button - 1;
            if (event.type == SDL_MOUSEBUTTONDOWN)
                mouse->sendDownEvent(button, event.button.x, event.button.y);
            else
                mouse->sendUpEvent(button, event.button.x, event.button.y);
        }
        break;
    case SDL_MOUSEMOTION:
        if (Mouse* mouse = Mouse::get(0))
            mouse->sendMoveEvent(event.motion.x, event.motion.y, event.motion.xrel, event.motion.yrel);
        break;
    case SDL_MOUSEWHEEL:
        if (Mouse* mouse = Mouse::get(0)) {
            // SDL counts a turn away from the user positive; the game counts a turn toward
            // the end of a list positive. A flipped wheel is reported as the user turned it.
            const int away = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            // One step away from the user (y = 1) is sent as -1. With a flipped wheel y = 1 means
            // a turn toward the user: away is -1 and 1 is sent.
            mouse->sendWheelEvent(-away);
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) System::sendFocusEvent(true);
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) System::sendFocusEvent(false);
        break;
    case SDL_DROPFILE:
    case SDL_DROPTEXT: {
        // The event owns its text, which goes back to SDL even when the listener throws.
        std::unique_ptr<char, decltype(&SDL_free)> text(event.drop.file, &SDL_free);
        // Dropped text is not passed on; its case exists so that the string is freed.
        if (event.type == SDL_DROPFILE && text) System::sendDropFilesEvent(text.get());
        break;
    }
    default: Gamepad::handleSdlEvent(&event); break;
    }
}

std::string SdlBackend::clipboardText() {
    // SDL allocates this buffer for the caller, so it is copied and then given back with SDL_free.
    char* text = SDL_GetClipboardText();
    std::string result = text ? text : "";
    SDL_free(text);
    return result;
}

void SdlBackend::setClipboardText(const std::string& text) {
    SDL_SetClipboardText(text.c_str());
}

void SdlBackend::setSystemCursorVisible(bool visible) {
    if (videoStarted_) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// Relative mode: SDL hides the cursor and keeps the pointer in the window while it has the
// focus; leaving it shows the cursor again as SDL_ShowCursor last set it.
void SdlBackend::setMouseLocked(bool locked) {
    if (!videoStarted_) return;
    // Zero means success. A failed unlock is passed over in silence; only a failed capture goes on
    // to the warning, which is printed once per start.
    if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) == 0 || !locked) return;
    // Without a display nothing can be captured, and nothing is lost by that.
    if (headless_ || lockWarned_) return;
    lockWarned_ = true;
    std::printf("WARNING: cannot capture the mouse pointer: %s\n", SDL_GetError());
    std::fflush(stdout);
}

void SdlBackend::present() {
    SDL_GL_SwapWindow(window_);
    if (paced_) paceFrame();
}

// Sleeps until a fixed deadline, not for a fixed time, so the work done in a frame shortens its
// sleep: with the deadline at 16.7 ms and 10 ms of work, it sleeps 6.7 ms. A frame 5 ms late keeps
// the beat, and the next one gets less time. If even the following deadline has passed, as at 200
// ms with a deadline of 100, the next becomes 216.7 ms.
void SdlBackend::paceFrame() {
    auto now = Clock::now();
    if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
    nextFrame_ += kHeadlessFramePeriod;
    // After a stall, start a fresh beat instead of racing to catch up.
    if (nextFrame_ < now) nextFrame_ = now + kHeadlessFramePeriod;
}

// 0 without a window; the other size queries behave alike.
int SdlBackend::windowWidth() {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int SdlBackend::windowHeight() {
    int w = 0, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return h;
}

bool SdlBackend::windowMinimized() {
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0;
}

void SdlBackend::resizeWindow(int width, int height) {
    if (window_) SDL_SetWindowSize(window_, width, height);
}

std::string SdlBackend::windowTitle() {
    return window_ ? std::string(SDL_GetWindowTitle(window_)) : std::string();
}

void SdlBackend::setWindowTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

WindowMode SdlBackend::windowMode() {
    if (!window_) return WindowMode::Windowed;
    uint32_t flags = SDL_GetWindowFlags(window_);
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the bit of SDL_WINDOW_FULLSCREEN plus one more. So
    // all its bits are compared, and before the exclusive test: a plain bit test would take either
    // mode for the other.
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) return WindowMode::Fullscreen;
    if (flags & SDL_WINDOW_FULLSCREEN) return WindowMode::ExclusiveFullscreen;
    return WindowMode::Windowed;
}

void SdlBackend::setWindowMode(WindowMode mode) {
    if (!window_) return;
    const bool wasWindowed = windowMode() == WindowMode::Windowed;
    // Only when coming from windowed mode: a switch between the two fullscreen modes would
    // otherwise save the fullscreen size as the one to return to.
    if (wasWindowed) SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_, sdlModeFlags(mode)) != 0) {
        std::printf("WARNING: cannot change the window mode: %s\n", SDL_GetError());
        return;
    }
    // Headless, the size from before fullscreen is put back here; with a display that is left to
    // SDL.
    if (headless_ && !wasWindowed && mode == WindowMode::Windowed && windowedWidth_ > 0 && windowedHeight_ > 0)
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
}

void SdlBackend::hideWindow() {
    if (window_) SDL_HideWindow(window_);
}

int SdlBackend::framebufferWidth() {
    // The offscreen target is made in window size. On a display the drawable can have more pixels
    // than the window has units, as on high-density screens, so SDL is asked for it.
    if (headless_) return windowWidth();
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlBackend::framebufferHeight() {
    if (headless_) return windowHeight();
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

// Makes the offscreen target on first use and follows the window size after that. It runs whenever
// the target is asked for, so an unchanged size returns at once. A size below 1 leaves the target
// as it is. Needs the current GL context.
void SdlBackend::fitOffscreenTarget() {
    int w = windowWidth(), h = windowHeight();
    if (offscreenFbo_ && w == offscreenWidth_ && h == offscreenHeight_) return;
    if (w < 1 || h < 1) return;
    // The names are made once; a later resize only gives the same renderbuffers new storage.
    if (!offscreenFbo_) {
        glGenFramebuffers(1, &offscreenFbo_);
        glGenRenderbuffers(1, &offscreenColor_);
        glGenRenderbuffers(1, &offscreenDepthStencil_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, offscreenColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, offscreenDepthStencil_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, offscreenFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, offscreenColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, offscreenDepthStencil_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("cannot make the offscreen frame buffer");
    // Recorded only after the completeness check, so these hold the size of the last target that
    // passed it.
    offscreenWidth_ = w;
    offscreenHeight_ = h;
}

void SdlBackend::releaseOffscreenTarget() {
    if (!offscreenFbo_) return;
    glDeleteFramebuffers(1, &offscreenFbo_);
    glDeleteRenderbuffers(1, &offscreenColor_);
    glDeleteRenderbuffers(1, &offscreenDepthStencil_);
    // Zero marks the target as missing, so the next headless start makes new names in its own
    // context.
    offscreenFbo_ = offscreenColor_ = offscreenDepthStencil_ = 0;
    offscreenWidth_ = offscreenHeight_ = 0;
}

// The GL frame buffer that stands for the window.
unsigned SdlBackend::screenTarget() {
    // 0 is GL's name for the window's own frame buffer.
    if (!headless_) return 0;
    fitOffscreenTarget();
    return offscreenFbo_;
}

void SdlBackend::beginFrame() {
    // Bound anew for each frame, since drawing into another target or readPixels may have changed
    // the binding.
    glBindFramebuffer(GL_FRAMEBUFFER, screenTarget());
    glViewport(0, 0, framebufferWidth(), framebufferHeight());
}

void SdlBackend::clear(std::optional<uint32_t> argb, std::optional<double> depth, std::optional<int> stencil) {
    gpu_->clear(argb, depth, stencil);
}

// Nothing to finish here: present() swaps the buffers.
void SdlBackend::endFrame() {}

// The device stays owned by the back end: null before start(), and the pointer is dead after
// shutdown().
graphics4::Device* SdlBackend::gpu() {
    return gpu_.get();
}

// Returns what has been drawn to the screen target so far. On a display that is the back buffer,
// whose content GL leaves undefined after a swap, so read it before present(). The read binding
// stays changed until the next beginFrame().
Pixels SdlBackend::readPixels() {
    Pixels image(framebufferWidth(), framebufferHeight());
    if (image.empty()) return image;
    unsigned target = screenTarget();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
    // A frame buffer object has no GL_BACK; its picture is in the colour attachment.
    glReadBuffer(target ? GL_COLOR_ATTACHMENT0 : GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> bottomUp(image.rgba().size());
    glReadPixels(0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL counts rows from the bottom; images from the top.
    size_t row = static_cast<size_t>(image.width()) * 4;
    // Copies the rows in reverse: in an image 3 rows high, row 0 comes from row 2 of the GL data.
    for (int y = 0; y < image.height(); ++y) {
        std::memcpy(&image.rgba()[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(image.height() - 1 - y) * row], row);
    }
    return image;
}

}  // namespace platform
