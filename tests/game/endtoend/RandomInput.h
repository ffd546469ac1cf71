#pragma once

// Seeded random input for the game: keys, typed text, the mouse and its wheel, pads plugged
// in, pressed and pulled out, as an input script that starts at the title. The same seed
// gives the same script, so a run that finds a fault repeats.

#include <algorithm>
#include <cstdint>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace endtoend {

class RandomInput {
public:
    // (playX, playY): where the title shows "Play" at this size.
    RandomInput(uint32_t seed, int width, int height, int playX, int playY)
        : rng_(seed), width_(width), height_(height), playX_(playX), playY_(playY) {}

    // A script of at least `frames` frames of input after the title shows.
    std::string script(int frames) {
        out_ << "# Random input, " << frames << " frames\nsync screen title\n";
        while (elapsed_ < frames) step();
        releaseAll();
        out_ << "30\n";
        return out_.str();
    }

private:
    // Every key of the game's default bindings, and keys no binding uses. Control is left
    // out: with Shift and D it opens the developer console, where typed text runs as script.
    static const std::vector<std::string>& keys() {
        static const std::vector<std::string> k = {
            "W", "A", "S", "D", "Z", "Q", "E", "C", "X", "V", "P", "H", "M", "Y", "R", "F", "G",
            "49", "50", "51", "52", "53", "54", "55", "56", "57", "48", "Space", "Enter", "Escape", "Tab", "Shift",
            "Alt", "Left", "Right", "Up", "Down", "Backspace", "Delete", "Home", "End", "PageUp", "PageDown"};
        return k;
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    double unit() { return std::uniform_real_distribution<double>(0, 1)(rng_); }

    void line(int wait, const std::string& text) {
        elapsed_ += wait;
        out_ << wait << ' ' << text << '\n';
    }

    void step() {
        // Mostly short gaps, now and then a long one, so the game also runs on its own.
        const int wait = pick(20) == 0 ? 20 + pick(200) : pick(6);
        const int kind = pick(100);
        if (kind < 34) key(wait);
        else if (kind < 56) mouseMove(wait);
        else if (kind < 66) mouseButton(wait);
        else if (kind < 70) line(wait, "mouse wheel " + std::to_string(pick(2) ? 1 + pick(3) : -1 - pick(3)));
        else if (kind < 92) pad(wait);
        else if (kind < 96) text(wait);
        else if (kind < 99) pause(wait + pick(30));
        else playButton(wait);
    }

    // Now and then a click where the title shows "Play": random clicks seldom find it, and
    // the run should spend its time in the game as well as on the menus.
    void playButton(int wait) {
        const std::string at = std::to_string(playX_) + ' ' + std::to_string(playY_);
        line(wait, "mouse move " + at + " 0 0");
        line(2, "mouse down 0 " + at);
        line(2, "mouse up 0 " + at);
        buttons_.erase(0);
    }

    void pause(int frames) {
        elapsed_ += frames;
        out_ << frames << '\n';
    }

    void key(int wait) {
        const std::string& k = keys()[size_t(pick(int(keys().size())))];
        if (held_.count(k)) {
            held_.erase(k);
            line(wait, "key up " + k);
        } else {
            held_.insert(k);
            line(wait, "key down " + k);
        }
    }

    void mouseMove(int wait) {
        const int x = pick(width_), y = pick(height_);
        line(wait, "mouse move " + std::to_string(x) + ' ' + std::to_string(y) + ' ' + std::to_string(pick(81) - 40) +
                       ' ' + std::to_string(pick(81) - 40));
    }

    void mouseButton(int wait) {
        const int b = pick(3);
        const std::string at = ' ' + std::to_string(pick(width_)) + ' ' + std::to_string(pick(height_));
        if (buttons_.count(b)) {
            buttons_.erase(b);
            line(wait, "mouse up " + std::to_string(b) + at);
        } else {
            buttons_.insert(b);
            line(wait, "mouse down " + std::to_string(b) + at);
        }
    }

    // Four virtual pads, which enter through SDL as real ones do and take the free slots.
    void pad(int wait) {
        static const char* const names[] = {"v1", "v2", "v3", "v4"};
        const std::string p = names[pick(4)];
        if (!pads_.count(p)) {
            pads_.insert(p);
            line(wait, "pad " + p + " connect");
            return;
        }
        const int what = pick(40);
        if (what == 0) {
            pads_.erase(p);
            line(wait, "pad " + p + " disconnect");
        } else if (what < 22) {
            line(wait, "pad " + p + " button " + std::to_string(pick(16)) + (pick(2) ? " 1" : " 0"));
        } else {
            const int axis = pick(6);
            const double v = axis >= 4 ? unit() : unit() * 2 - 1;
            std::ostringstream s;
            s << "pad " << p << " axis " << axis << ' ' << (pick(4) == 0 ? 0.0 : v);
            line(wait, s.str());
        }
    }

    void text(int wait) {
        static const std::string chars =
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 <>&\"'{}[]()%$#@!?;:,./\\|-_=+*";
        std::string t;
        const int n = 1 + pick(12);
        for (int i = 0; i < n; ++i) t += pick(30) == 0 ? std::string("\xc3\xa9") : std::string(1, chars[size_t(pick(int(chars.size())))]);
        // A line's text ends at its end: trailing spaces would be lost, and a lone space says nothing.
        while (!t.empty() && t.back() == ' ') t.pop_back();
        if (t.empty()) t = "x";
        line(wait, "text " + t);
    }

    void releaseAll() {
        for (const std::string& k : held_) line(1, "key up " + k);
        for (int b : buttons_) line(1, "mouse up " + std::to_string(b) + " 0 0");
        held_.clear();
        buttons_.clear();
    }

    std::mt19937 rng_;
    int width_, height_, playX_, playY_;
    int elapsed_ = 0;
    std::ostringstream out_;
    std::set<std::string> held_;
    std::set<int> buttons_;
    std::set<std::string> pads_;
};

}  // namespace endtoend
