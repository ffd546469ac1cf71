/*
 * Records what the game reports to the store client in one process-wide, in-memory state that
 * local() exposes and resetLocal() empties. A keyboard request is logged first and then refused,
 * because isInit() returns false. The dismissal and overlay reports run whichever callback is held
 * at that moment.
 */
#include "store/StoreAPI.h"

namespace store {

namespace {

StoreAPI::Local& localState() {
    static StoreAPI::Local state;
    return state;
}

std::function<void()>& pendingDismissal() {
    static std::function<void()> callback;
    return callback;
}

}  // namespace

void StoreAPI::setAchievement(const std::string& name) {
    localState().achievements.insert(name);
}

void StoreAPI::setStat(const std::string& name, int32_t value) {
    localState().stats[name] = value;
}

// Merges into the set instead of replacing it, so earlier names stay and duplicates collapse. This
// push counts in fullPushes; setStats does not.
void StoreAPI::setAchievements(const std::vector<std::string>& names) {
    localState().achievements.insert(names.begin(), names.end());
    ++localState().fullPushes;
}

void StoreAPI::setStats(const std::map<std::string, int32_t>& stats) {
    for (const auto& [name, value] : stats) localState().stats[name] = value;
}

void StoreAPI::setLeaderboard(const std::string& name, int32_t score) {
    localState().scores.emplace_back(name, score);
}

bool StoreAPI::showFloatingTextInput(int32_t mode, int32_t x, int32_t y, int32_t width, int32_t height,
                                     std::function<void()> onDismissed) {
    localState().textInputs.push_back({mode, x, y, width, height});
    // Nothing opened, so nothing will be dismissed: the callback (and what it holds) is dropped.
    if (!isInit()) return false;
    pendingDismissal() = std::move(onDismissed);
    return true;
}

void StoreAPI::floatingTextInputDismissed() {
    // Taken out first: the callback may ask for a new keyboard.
    std::function<void()> callback = std::move(pendingDismissal());
    // A moved-from std::function has an unspecified content, so this explicit null is what makes a
    // second report do nothing.
    pendingDismissal() = nullptr;
    if (callback) callback();
}

std::function<void(bool)>& StoreAPI::onGameOverlay() {
    static std::function<void(bool)> hook;
    return hook;
}

void StoreAPI::gameOverlayActivated(bool active) {
    if (onGameOverlay()) onGameOverlay()(active);
}

const StoreAPI::Local& StoreAPI::local() {
    return localState();
}

void StoreAPI::resetLocal() {
    // The overlay hook is left installed.
    localState() = Local();
    pendingDismissal() = nullptr;
}

}  // namespace store
