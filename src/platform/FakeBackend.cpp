/*
 * Stands in for a window and GPU by keeping plain state and logging calls as text in calls. Tests
 * set the clock, quit request and dropped files, which the running system then meets through time
 * and pollEvents. Window and frame buffer share one size, so a resize changes both. Clipboard
 * changes are kept but not logged.
 */
#include "platform/FakeBackend.h"

#include "platform/System.h"

namespace platform {

FakeBackend* FakeBackend::current() {
    // Null when no back end runs or when the running one is of another type.
    return dynamic_cast<FakeBackend*>(System::backend());
}

void FakeBackend::start(const SystemOptions& options) {
    // A restart resets the window state, but the logs, clock, quit request and last clear colour
    // carry over.
    startOptions = options;
    width_ = options.width;
    height_ = options.height;
    title_ = options.title;
    mode_ = options.mode;
    cursorVisible_ = true;
    mouseLocked_ = false;
    drops_.clear();
    started_ = true;
    calls.push_back("start");
}

void FakeBackend::shutdown() {
    // A repeated shutdown leaves no second record.
    if (!started_) return;
    started_ = false;
    calls.push_back("shutdown");
}

bool FakeBackend::pollEvents() {
    // Taken first: a handler may drop another file, which waits for the next poll.
    std::vector<std::string> drops = std::move(drops_);
    drops_.clear();
    for (const std::string& path : drops) System::sendDropFilesEvent(path);
    // Dropped files are delivered even on the poll that reports the quit, and the request stays
    // set for later polls.
    return !quitRequested_;
}

void FakeBackend::present() {
    ++frames;
    calls.push_back("present");
}

void FakeBackend::resizeWindow(int width, int height) {
    width_ = width;
    height_ = height;
    calls.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
}

void FakeBackend::setWindowTitle(const std::string& title) {
    title_ = title;
    calls.push_back("title " + title);
}

void FakeBackend::setWindowMode(WindowMode mode) {
    mode_ = mode;
    calls.push_back("mode " + std::to_string(static_cast<int>(mode)));
}

void FakeBackend::hideWindow() {
    calls.push_back("hide");
}

void FakeBackend::setSystemCursorVisible(bool visible) {
    cursorVisible_ = visible;
    calls.push_back(visible ? "cursor show" : "cursor hide");
}

void FakeBackend::setMouseLocked(bool locked) {
    mouseLocked_ = locked;
    calls.push_back(locked ? "lock" : "unlock");
}

void FakeBackend::beginFrame() {
    calls.push_back("begin");
}

void FakeBackend::clear(std::optional<uint32_t> argb, std::optional<double> depth, std::optional<int> stencil) {
    clears.push_back({argb, depth, stencil});
    // A clear of depth or stencil alone is recorded but leaves the colour that readPixels returns.
    if (argb) colorBuffer_ = *argb;
    calls.push_back("clear");
}

void FakeBackend::endFrame() {
    calls.push_back("end");
}

Pixels FakeBackend::readPixels() {
    Pixels image(width_, height_);
    image.fill(colorBuffer_);
    return image;
}

}  // namespace platform
