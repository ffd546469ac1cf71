/*
 * Keeps the one current application object in a mutex-guarded slot and reads window 0's size from
 * the platform. Both lock and slot are made on first use, so code running during static
 * initialization may already ask for them.
 */
#include "quonda/display/Stage.h"

#include <mutex>
#include <utility>

#include "platform/Window.h"

namespace quonda::display {

bool Stage::shiftDown = false;
bool Stage::ctrlDown = false;
bool Stage::altDown = false;

namespace {

// Any thread may read the application object; the lock keeps its replacement safe.
std::mutex& currentMutex() {
    static std::mutex m;
    return m;
}

rt::Ref<Stage>& currentSlot() {
    static rt::Ref<Stage> stage;
    return stage;
}

}  // namespace

rt::Ref<Stage> Stage::current() {
    std::lock_guard<std::mutex> lock(currentMutex());
    return currentSlot();
}

// std::mutex is not recursive: if the replaced object were released in here and its destructor
// asked for current(), the thread would deadlock.
rt::Ref<Stage> Stage::exchangeCurrent(rt::Ref<Stage> app) {
    std::lock_guard<std::mutex> lock(currentMutex());
    std::swap(currentSlot(), app);
    return app;
}

void Stage::offerCurrent(Stage* app) {
    std::lock_guard<std::mutex> lock(currentMutex());
    if (!currentSlot()) currentSlot() = rt::Ref<Stage>(app);
}

void Stage::forgetCurrent(Stage* app) {
    std::lock_guard<std::mutex> lock(currentMutex());
    // Assigning null instead would drop a count on an object that is already being torn down.
    if (currentSlot().get() == app) (void)currentSlot().detach();
}

int32_t Stage::getWidth() {
    platform::Window* w = platform::Window::get(0);
    return w ? w->get_width() : 0;
}

int32_t Stage::getHeight() {
    platform::Window* w = platform::Window::get(0);
    return w ? w->get_height() : 0;
}

}  // namespace quonda::display
