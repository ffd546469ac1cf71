#pragma once

// The overlap checks of a page a scripted run pictured, over the boxes the run wrote beside
// its shot (NAME.tree: the texts, windows, buttons and the logo, in drawing order).

#include <sstream>
#include <string>
#include <vector>

namespace endtoend {

struct PageBox {
    std::string kind;  // "window", "button", "text" or "logo"
    double l = 0, t = 0, r = 0, b = 0;
    int owner = -1;       // the window a button or text belongs to; a window's own number
    bool opaque = false;  // windows
    std::string text;
};

inline double overlap(const PageBox& a, const PageBox& b) {
    const double w = std::min(a.r, b.r) - std::max(a.l, b.l), h = std::min(a.b, b.b) - std::max(a.t, b.t);
    return w > 0 && h > 0 ? w * h : 0;
}

// The faults of one page, one line each: a text that reaches out of the screen; a window
// drawn over the logo or over the buttons of a window below it (or of the screen) that is
// not opaque, so what lies behind it shows through.
inline std::vector<std::string> pageFaults(const std::string& tree) {
    std::vector<std::string> faults;
    std::vector<PageBox> boxes;
    double width = 0, height = 0;
    std::istringstream in(tree);
    int windows = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        PageBox box;
        words >> box.kind;
        if (box.kind == "screen") {
            words >> width >> height;
            continue;
        }
        words >> box.l >> box.t >> box.r >> box.b;
        if (box.kind == "window") {
            std::string fill;
            words >> fill;
            box.opaque = fill == "opaque";
            box.owner = windows++;
        } else if (box.kind == "button" || box.kind == "text") {
            words >> box.owner;
            std::getline(words, box.text);
        }
        boxes.push_back(box);
    }
    if (width <= 0 || height <= 0) return {"no screen line"};
    const double slack = 2;
    for (const PageBox& b : boxes)
        if (b.kind == "text" && (b.l < -slack || b.t < -slack || b.r > width + slack || b.b > height + slack))
            faults.push_back("text outside the screen at " + std::to_string(int(b.l)) + "," + std::to_string(int(b.t)) +
                             ".." + std::to_string(int(b.r)) + "," + std::to_string(int(b.b)) + ":" + b.text);
    for (size_t i = 0; i < boxes.size(); ++i) {
        const PageBox& w = boxes[i];
        if (w.kind != "window" || w.opaque) continue;
        for (size_t j = 0; j < i; ++j) {
            const PageBox& under = boxes[j];
            const bool covered = under.kind == "logo" || (under.kind == "button" && under.owner != w.owner);
            if (covered && overlap(w, under) > 16)
                faults.push_back("window " + std::to_string(w.owner) + " is see-through over a " + under.kind);
        }
    }
    return faults;
}

}  // namespace endtoend
