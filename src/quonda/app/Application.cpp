#include "quonda/app/Application.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

#include "platform/Framebuffer.h"
#include "platform/Keyboard.h"
#include "platform/System.h"
#include "quonda/app/FrameCollection.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Focusable.h"
#include "quonda/display/IPoint2D.h"
#include "quonda/display/ScissorSprite.h"
#include "quonda/event/CriticalError.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/renderer/shader/Shader.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"
#include "script/InterpHost.h"

namespace quonda::app {

bool Application::hasFocus = true;

namespace {

// The failures of frame listeners reported so far, as listener and error text: a hook that
// fails every frame is reported once. Bounded: past the limit the record starts again.
std::set<std::pair<const void*, std::string>>& reportedFrameFailures() {
    static auto* reported = new std::set<std::pair<const void*, std::string>>();
    return *reported;
}
constexpr size_t kMaxReportedFrameFailures = 256;

// While a window side is 0 (minimised) the frame sleeps this long instead of drawing.
constexpr auto kMinimisedSleep = std::chrono::milliseconds(20);
// Ticks are 1/50 s; a frame counts at most this many.
constexpr double kTicksPerSecond = 50.0;
constexpr double kMaxTicksPerFrame = 2.0;

}  // namespace

Application::Application(rt::Dynamic defaultFont) {
    root = rt::make<display::DisplayObjectContainer>();
    // The root is on stage from the start, without events.
    root->stage = this;
    if (!defaultFont.isNull()) {
        auto& fonts = common::FontManager::defaultFont;
        if (fonts && fonts->get().isNull()) {
            fonts->set(defaultFont);
            common::FontManager::font_map->set(rt::String("default"), rt::Dynamic(fonts));
        }
    }
    // The root's transform takes window pixels (origin top left, y down) to clip space.
    const int32_t w = getWidth(), h = getHeight();
    root->set_scaleX(2.0 / w);
    root->set_scaleY(-2.0 / h);
    root->set_x(-1);
    root->set_y(1);
    display::Stage::offerCurrent(this);
    // Without a running platform (tools, unit tests) there is nothing to register with.
    if (platform::System::isRunning()) registerWithPlatform(!defaultFont.isNull());
}

Application::~Application() {
    // Only an application whose derived constructor threw can reach here while the slot or
    // its own root still names it: those references keep every finished one alive. Its
    // memory goes with this destructor, so both forget it without a release.
    if (root && root->stage.get() == this) (void)root->stage.detach();
    display::Stage::forgetCurrent(this);
}

void Application::registerWithPlatform(bool input) {
    rt::Ref<Application> self(this);
    platform::System::notifyOnFrames(
        [self](std::span<platform::Framebuffer* const> frames) { self->renderFrames(frames); });
    // Without a default font nothing could show typed text: no keys, text or clipboard.
    if (!input) return;
    if (platform::Keyboard* keyboard = platform::Keyboard::get(0)) {
        keyboard->notify([self](int code) { self->onKeyDown(code); }, [self](int code) { self->onKeyUp(code); },
                         [self](const std::string& text) { self->onTextInput(rt::String(text)); });
    }
    platform::System::notifyOnCutCopyPaste([self] { return std::string(self->cut().view()); },
                                           [self] { return std::string(self->copy().view()); },
                                           [self](const std::string& text) { self->paste(rt::String(text)); });
}

// Only an application ever becomes the current stage.
rt::Ref<Application> Application::getInstance() {
    return rt::Ref<Application>(static_cast<Application*>(display::Stage::current().get()));
}

void Application::setInstance(rt::Ref<Application> app) {
    // The old application is released here, outside the lock.
    (void)display::Stage::exchangeCurrent(std::move(app));
}

double Application::time() {
    return platform::System::get_time();
}

rt::Dynamic Application::getCriticalError() {
    return event::CriticalError::handler();
}

void Application::setCriticalError(rt::Dynamic handler) {
    event::CriticalError::setHandler(std::move(handler));
}

void Application::throwCriticalError(const rt::Dynamic& error) {
    event::CriticalError::raise(error);
}

void Application::reportFrameFailure(const event::Listener& listener, const rt::ScriptException& error) {
    auto& reported = reportedFrameFailures();
    if (reported.size() >= kMaxReportedFrameFailures) reported.clear();
    std::string text = rt::toText(error.value()).str();
    if (!reported.emplace(&listener, text).second) return;
    script::InterpHost::printError(rt::Dynamic(rt::String("Script Error: " + text)));
}

void Application::renderFrames(std::span<platform::Framebuffer* const> frames) {
    renderFrame(frames.empty() ? nullptr : frames[0]);
    FrameCollection::betweenFrames();
}

void Application::renderFrame(platform::Framebuffer* frame) {
    rt::Ref<Application> keep(this);
    const double now = time();
    // No lower bound: two frames at the same time count no tick.
    const double ticks = lastTime < 0 ? 1.0 : std::min((now - lastTime) * kTicksPerSecond, kMaxTicksPerFrame);
    lastTime = now;
    frameTime = std::max(speed_mod, 1.0) * ticks;
    auto enterFrame = rt::make<event::FloatEvent>(event::Event::enterFrameType(), frameTime);
    dispatchGuarded(enterFrame.get(), &reportFrameFailure);
    // Read again: an "enterFrame" listener may have paused or frozen the game.
    if (speed_mod > 0 && !isPaused()) {
        auto update = rt::make<event::FloatEvent>(event::Event::updateType(), ticks * speed_mod);
        dispatchGuarded(update.get(), &reportFrameFailure);
    }
    const int32_t w = getWidth(), h = getHeight();
    if (w != _width || h != _height) {
        _width = w;
        _height = h;
        resize(w, h);
    }
    if (w == 0 || h == 0) {
        std::this_thread::sleep_for(kMinimisedSleep);
        return;
    }
    // The platform always passes the window's frame buffer; without one there is
    // nothing to draw into.
    if (!frame || !drawsFrames) {
        undrawnFrame();
        return;
    }
    auto& g4 = frame->g4();
    g4.begin();
    std::optional<double> depth;
    if (backgroundDepth.isNumber()) depth = backgroundDepth.asNumber();
    g4.clear(static_cast<uint32_t>(backgroundColor), depth, std::nullopt);
    try {
        renderElements();
        renderRoot(frame);
    } catch (...) {
        const rt::Dynamic error = rt::currentErrorValue();
        try {
            throwCriticalError(error);
        } catch (...) {
            // No handler: the drawing is still closed before the error leaves the frame.
            g4.end();
            renderer::shader::Shader::current = nullptr;
            throw;
        }
    }
    g4.end();
    // The next frame binds its pipelines afresh.
    renderer::shader::Shader::current = nullptr;
    drawnFrame();
}

void Application::renderRoot(platform::Framebuffer* frame) {
    // A scissor left behind by a failed frame, or set by a screen, must not clip this one.
    display::ScissorSprite::setScissor(frame, nullptr);
    rt::checkNotNull(root.get())->render(frame, renderer::BlendMode::PREMULTIPLIED_ALPHA().get());
}

void Application::resize(int32_t width, int32_t height) {
    rt::checkNotNull(root.get());
    root->set_scaleX(2.0 / width);
    root->set_scaleY(-2.0 / height);
    auto resized = rt::make<event::Event>(event::Event::resizeType());
    dispatchEvent(resized.get());
}

void Application::clear() {
    rt::checkNotNull(root.get())->removeAll();
}

void Application::traverse(rt::Tracer& t) {
    t(focus.objectRef());
    EventDispatcher::traverse(t);
}

void Application::clearReferences() {
    focus = nullptr;
    EventDispatcher::clearReferences();
}

void Application::pause(int32_t count) {
    pause_ct = static_cast<int32_t>(static_cast<uint32_t>(pause_ct) + static_cast<uint32_t>(count));
}

void Application::unpause(int32_t count) {
    const int64_t left = static_cast<int64_t>(pause_ct) - count;
    pause_ct = left < 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(left, INT32_MAX));
}

void Application::reflect(rt::ClassBuilder<Application>& c) {
    c.name("com.brellwick.quonda.Application")
        .parent<event::EventDispatcher>()
        .ctor<rt::Dynamic>({rt::Dynamic()})
        .field("root", &Application::root)
        .field("backgroundColor", &Application::backgroundColor)
        .field("backgroundDepth", &Application::backgroundDepth)
        .field("_width", &Application::_width)
        .field("_height", &Application::_height)
        .field("__pause_ct", &Application::pause_ct)
        .field("lastTime", &Application::lastTime)
        .field("speed_mod", &Application::speed_mod)
        .field("frameTime", &Application::frameTime)
        .field("focus", &Application::focus)
        // By name the frame buffers come as a script list, whose entries are never frame
        // buffers: the first converts to none, and the frame runs without drawing.
        .method("__renderFrames", &Application::renderFrame)
        .method("renderElements", &Application::renderElements)
        .method("renderRoot", &Application::renderRoot)
        .method("isPaused", &Application::isPaused)
        .method("isPausedOrFrozen", &Application::isPausedOrFrozen)
        .method("pause", &Application::pause, {rt::Dynamic(1)})
        .method("unpause", &Application::unpause, {rt::Dynamic(1)})
        .method("renderFrame", &Application::renderFrame)
        .method("resize", &Application::resize)
        .method("clear", &Application::clear)
        .method("defaultFocus", &Application::defaultFocus)
        .method("setFocus", &Application::setFocus)
        .method("getFocus", &Application::getFocus)
        .method("handleShift", &Application::handleShift)
        .method("handleCtrl", &Application::handleCtrl)
        .method("handleAlt", &Application::handleAlt)
        .method("onKeyDown", &Application::onKeyDown)
        .method("onKeyUp", &Application::onKeyUp)
        .method("onTextInput", &Application::onTextInput)
        .method("cut", &Application::cut)
        .method("copy", &Application::copy)
        .method("paste", &Application::paste)
        .method("rootToStage", &Application::rootToStage, {rt::Dynamic(true)})
        .method("stageToRoot", &Application::stageToRoot, {rt::Dynamic(true)})
        .staticProperty("instance", &Application::getInstance, &Application::setInstance)
        .staticProperty("criticalError", &Application::getCriticalError, &Application::setCriticalError)
        .staticField("hasFocus", &Application::hasFocus)
        .staticField("shiftDown", &Application::shiftDown)
        .staticField("ctrlDown", &Application::ctrlDown)
        .staticField("altDown", &Application::altDown)
        .staticMethod("get", &Application::get)
        .staticMethod("time", &Application::time)
        .staticMethod("throwCriticalError", &Application::throwCriticalError)
        .staticMethod("getTitle", &Application::getTitle)
        .staticMethod("setTitle", &Application::setTitle)
        .staticMethod("getWidth", &Application::getWidth)
        .staticMethod("getHeight", &Application::getHeight)
        .staticMethod("setWidth", &Application::setWidth)
        .staticMethod("setHeight", &Application::setHeight)
        .staticMethod("setSize", &Application::setSize)
        .staticMethod("getSize", &Application::getSize)
        .staticMethod("close", &Application::close)
        .staticMethod("isFullscreen", &Application::isFullscreen)
        .staticMethod("setFullscreen", &Application::setFullscreen);
}

}  // namespace quonda::app
