#include "store/StoreAPI.h"

namespace store {

namespace {

StoreAPI::Local& localState() {
    static StoreAPI::Local state;
    return state;
}

}  // namespace

void StoreAPI::setAchievement(const std::string& name) {
    localState().achievements.insert(name);
}

void StoreAPI::setStat(const std::string& name, int32_t value) {
    localState().stats[name] = value;
}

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

const StoreAPI::Local& StoreAPI::local() {
    return localState();
}

void StoreAPI::resetLocal() {
    localState() = Local();
}

}  // namespace store
