#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/Pixels.h"

namespace endtoend {

// One player's part of a screenshot, in pixels.
struct Cell {
    int x, y, width, height;
};

// The cells of a screen split for players players the way the game splits it: one whole,
// two side by side, three or four in a two-by-two grid.
inline std::vector<Cell> playerCells(const platform::Pixels& shot, int players) {
    const int w = shot.width(), h = shot.height();
    if (players <= 1) return {{0, 0, w, h}};
    if (players == 2) return {{0, 0, w / 2, h}, {w / 2, 0, w - w / 2, h}};
    std::vector<Cell> cells;
    for (int i = 0; i < players; ++i)
        cells.push_back({(i % 2) * (w / 2), (i / 2) * (h / 2), w / 2, h / 2});
    return cells;
}

// The colour every HUD slot frame is drawn in, and nothing else.
constexpr uint32_t kHudSlotFrame = 0xFFC400u;

struct ScreenChecks {
    // The HUD's slot frame colour shows in the lower third of every cell.
    bool hudSlotFrames = false;
};

// What is wrong with a screenshot of the game, one line a fault: a cell of one colour, a
// cell of fewer than 64 colours (the clear colour, a blank view), and with the checks
// asked for, a cell without the HUD's slot frames.
inline std::vector<std::string> screenFaults(const platform::Pixels& shot, int players, ScreenChecks checks = {}) {
    std::vector<std::string> faults;
    const std::vector<Cell> cells = playerCells(shot, players);
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        std::set<uint32_t> colours;
        bool slotFrame = false;
        for (int y = c.y; y < c.y + c.height; ++y)
            for (int x = c.x; x < c.x + c.width; ++x) {
                const uint32_t rgb = shot.argbAt(x, y) & 0xFFFFFFu;
                colours.insert(rgb);
                slotFrame |= rgb == kHudSlotFrame && y >= c.y + c.height * 2 / 3;
            }
        const std::string cell = "cell " + std::to_string(i + 1) + ": ";
        if (colours.size() == 1) faults.push_back(cell + "one colour");
        else if (colours.size() < 64) faults.push_back(cell + std::to_string(colours.size()) + " colours");
        if (checks.hudSlotFrames && !slotFrame) faults.push_back(cell + "no HUD slot frame in its lower third");
    }
    return faults;
}

// The share of the pixels of the middle third of two shots of one size that differ: a
// window drawn over the view in one of them changes most of them.
inline double middleChange(const platform::Pixels& a, const platform::Pixels& b) {
    if (a.width() != b.width() || a.height() != b.height() || a.width() < 3 || a.height() < 3) return 0;
    int changed = 0, all = 0;
    for (int y = a.height() / 3; y < a.height() * 2 / 3; ++y)
        for (int x = a.width() / 3; x < a.width() * 2 / 3; ++x, ++all)
            changed += (a.argbAt(x, y) & 0xFFFFFFu) != (b.argbAt(x, y) & 0xFFFFFFu);
    return double(changed) / all;
}

}  // namespace endtoend
