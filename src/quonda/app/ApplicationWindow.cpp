// Application: window 0's services and the conversions between window pixels ("stage")
// and the root's clip space ("root"). Nothing of the window is kept here: every call
// asks the platform.
#include <string>

#include "platform/SystemOptions.h"
#include "platform/Window.h"
#include "quonda/app/Application.h"
#include "quonda/display/IPoint2D.h"
#include "quonda/renderer/Point2D.h"
#include "runtime/ScriptException.h"

namespace quonda::app {

namespace {

platform::Window* window0() {
    return platform::Window::get(0);
}

// Writes (x, y) into p, or into a new point when clone is set.
rt::Ref<renderer::Point2D> convertedPoint(renderer::Point2D* p, bool clone, double x, double y) {
    if (clone) return rt::make<renderer::Point2D>(x, y);
    p->x = x;
    p->y = y;
    return rt::Ref<renderer::Point2D>(p);
}

}  // namespace

rt::Ref<renderer::Point2D> Application::rootToStage(renderer::Point2D* p, bool clone) const {
    rt::checkNotNull(p);
    const double w = getWidth(), h = getHeight();
    return convertedPoint(p, clone, w * (0.5 * p->x + 0.5), h - h * (0.5 * p->y + 0.5));
}

rt::Ref<renderer::Point2D> Application::stageToRoot(renderer::Point2D* p, bool clone) const {
    rt::checkNotNull(p);
    const double w = getWidth(), h = getHeight();
    return convertedPoint(p, clone, (2 * p->x) / w - 1, (2 * (h - p->y)) / h - 1);
}

rt::String Application::getTitle() {
    platform::Window* w = window0();
    return rt::String(w ? w->get_title() : std::string());
}

void Application::setTitle(const rt::String& title) {
    if (platform::Window* w = window0()) w->set_title(std::string(title.view()));
}

void Application::setWidth(int32_t width) {
    if (platform::Window* w = window0()) w->set_width(width);
}

void Application::setHeight(int32_t height) {
    if (platform::Window* w = window0()) w->set_height(height);
}

void Application::setSize(int32_t width, int32_t height) {
    if (platform::Window* w = window0()) w->resize(width, height);
}

rt::Ref<display::IPoint2D> Application::getSize() {
    return rt::make<display::IPoint2D>(getWidth(), getHeight());
}

void Application::close() {
    if (platform::Window* w = window0()) w->destroy();
}

bool Application::isFullscreen() {
    platform::Window* w = window0();
    return w && w->get_mode() == platform::WindowMode::Fullscreen;
}

void Application::setFullscreen(bool on) {
    if (platform::Window* w = window0())
        w->set_mode(on ? platform::WindowMode::Fullscreen : platform::WindowMode::Windowed);
}

}  // namespace quonda::app
