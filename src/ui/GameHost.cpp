/*
 * Forwards calls from the UI to functions in the table returned by hooks(). Each forwarding method
 * tests its own hook first and otherwise gives a neutral result: null, false, an empty string, or
 * nothing done.
 */
#include "ui/GameHost.h"

#include "world/state/GameState.h"

namespace ui {

bool GameHost::installed() {
    // The loadSlot hook stands for the whole table here, so true does not promise that the other
    // hooks are set.
    return hooks().loadSlot != nullptr;
}

rt::Ref<platform::Image> GameHost::makeIcon(int32_t width, int32_t height) {
    return hooks().makeIcon ? hooks().makeIcon(width, height) : nullptr;
}

bool GameHost::removeIcon(const rt::Ref<platform::Image>& image) {
    return hooks().removeIcon ? hooks().removeIcon(image) : false;
}

rt::Ref<platform::Image> GameHost::logo() {
    // This hook is dereferenced, not called, so the image is read anew on each call.
    return hooks().logo ? *hooks().logo : nullptr;
}

rt::Ref<world::GameState> GameHost::loadState(const rt::Ref<quonda::common::Bytes>& bytes, bool full) {
    return hooks().loadState ? hooks().loadState(bytes, full) : nullptr;
}

rt::Ref<world::GameState> GameHost::readHead(const rt::Ref<quonda::common::Bytes>& bytes, std::string& failure) {
    // Without the hook, failure keeps its old content, so null can come back with no message.
    return hooks().readHead ? hooks().readHead(bytes, failure) : nullptr;
}

bool GameHost::loadSlot(const rt::Dynamic& container, const rt::String& slot, const rt::Dynamic& onComplete,
                        const rt::Dynamic& onCancel, const rt::Ref<rt::ArrayObj>& containers,
                        const rt::Dynamic& onGenerate) {
    if (!hooks().loadSlot) return false;
    hooks().loadSlot(container, slot, onComplete, onCancel, containers, onGenerate);
    // True means the hook was called, not that a slot was loaded.
    return true;
}

void GameHost::createPlayer(const rt::Dynamic& container, const rt::Ref<world::GameState>& state, int32_t id,
                            const rt::Dynamic& complete, const rt::Dynamic& cancel) {
    // Without the hook neither complete nor cancel runs.
    if (hooks().createPlayer) hooks().createPlayer(container, state, id, complete, cancel);
}

void GameHost::setState(const rt::Ref<world::GameState>& state, const rt::Ref<rt::ArrayObj>& controls) {
    if (hooks().setState) hooks().setState(state, controls);
}

rt::String GameHost::exportFile(int32_t slot) {
    return hooks().exportFile ? hooks().exportFile(slot) : rt::String();
}

bool GameHost::saveGame(const rt::String& slot) {
    return hooks().saveGame ? hooks().saveGame(slot) : false;
}

void GameHost::titleScreen() {
    if (hooks().titleScreen) hooks().titleScreen();
}

}  // namespace ui
