#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace store {

// The store client, as a client that is not running: it is never initialised, knows no
// user language and no subscribed items, and keeps achievements, statistics and
// leaderboard scores only here, in memory.
class StoreAPI {
public:
    StoreAPI() = delete;

    static bool isInit() { return false; }

    static void setAchievement(const std::string& name);
    static void setStat(const std::string& name, int32_t value);
    // The whole state, pushed once after the player's record was read.
    static void setAchievements(const std::vector<std::string>& names);
    static void setStats(const std::map<std::string, int32_t>& stats);
    static void setLeaderboard(const std::string& name, int32_t score);

    // Asks for the client's floating on-screen keyboard over a rectangle of the window, in a
    // mode (0 single line, 3 numeric). When one opens, onDismissed is kept as the one pending
    // callback, replacing an earlier one, and runs once when the client reports the keyboard
    // gone. Returns whether a keyboard opened: never here, as the client is not running.
    static bool showFloatingTextInput(int32_t mode, int32_t x, int32_t y, int32_t width, int32_t height,
                                      std::function<void()> onDismissed);
    // The client's report that the keyboard was dismissed.
    static void floatingTextInputDismissed();

    // Called by the client with true when its overlay opens over the game and with false when
    // it closes; the application installs it at its start. Never called here, as the client
    // is not running.
    static std::function<void(bool)>& onGameOverlay();
    // The client's report that its overlay opened or closed.
    static void gameOverlayActivated(bool active);

    struct TextInputRequest {
        int32_t mode, x, y, width, height;
    };
    // What the client holds.
    struct Local {
        std::set<std::string> achievements;
        std::map<std::string, int32_t> stats;
        // Every submitted score, in order.
        std::vector<std::pair<std::string, int32_t>> scores;
        // How many times the whole state was pushed.
        int32_t fullPushes = 0;
        // Every on-screen keyboard asked for, in order.
        std::vector<TextInputRequest> textInputs;
    };
    static const Local& local();
    static void resetLocal();
};

}  // namespace store
