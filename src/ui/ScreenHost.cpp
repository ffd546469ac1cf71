/*
 * Forwards each request of the screens to a function pointer that the game root has installed, and
 * gives a neutral answer where that pointer is null. The hooks sit in one shared slot and are
 * looked up on every call, so an install takes effect at once. Each hook is tested on its own,
 * which lets a partly filled set work.
 */
#include "ui/ScreenHost.h"

#include "world/state/GameState.h"

namespace ui {

// Judged by loadSlot alone, so a set of hooks without it counts as not installed even if others
// are filled.
bool ScreenHost::installed() {
    return hooks().loadSlot != nullptr;
}

rt::Ref<platform::Image> ScreenHost::makeIcon(int32_t width, int32_t height) {
    return hooks().makeIcon ? hooks().makeIcon(width, height) : nullptr;
}

bool ScreenHost::removeIcon(const rt::Ref<platform::Image>& image) {
    return hooks().removeIcon ? hooks().removeIcon(image) : false;
}

rt::Ref<platform::Image> ScreenHost::logo() {
    // Two nulls are possible: no pointer to the field, or a field that holds no image yet.
    return hooks().logo ? *hooks().logo : nullptr;
}

rt::Ref<world::GameState> ScreenHost::loadState(const rt::Ref<quonda::common::Bytes>& bytes, bool full) {
    return hooks().loadState ? hooks().loadState(bytes, full) : nullptr;
}

// Without the hook, failure is left as the caller passed it.
rt::Ref<world::GameState> ScreenHost::readHead(const rt::Ref<quonda::common::Bytes>& bytes, std::string& failure) {
    return hooks().readHead ? hooks().readHead(bytes, failure) : nullptr;
}

bool ScreenHost::loadSlot(const rt::Dynamic& container, const rt::String& slot, const rt::Dynamic& onComplete,
                          const rt::Dynamic& onCancel, const rt::Ref<rt::ArrayObj>& containers,
                          const rt::Dynamic& onGenerate) {
    if (!hooks().loadSlot) return false;
    hooks().loadSlot(container, slot, onComplete, onCancel, containers, onGenerate);
    // True means the request was handed over; how the load ends is told through the callbacks.
    return true;
}

void ScreenHost::createPlayer(const rt::Dynamic& container, const rt::Ref<world::GameState>& state, int32_t id,
                              const rt::Dynamic& complete, const rt::Dynamic& cancel) {
    if (hooks().createPlayer) hooks().createPlayer(container, state, id, complete, cancel);
}

void ScreenHost::setState(const rt::Ref<world::GameState>& state, const rt::Ref<rt::ArrayObj>& controls) {
    if (hooks().setState) hooks().setState(state, controls);
}

rt::String ScreenHost::exportFile(int32_t slot) {
    return hooks().exportFile ? hooks().exportFile(slot) : rt::String();
}

bool ScreenHost::saveGame(const rt::String& slot) {
    return hooks().saveGame ? hooks().saveGame(slot) : false;
}

void ScreenHost::titleScreen() {
    if (hooks().titleScreen) hooks().titleScreen();
}

}  // namespace ui
