/*
 * Passes each output line to standard output, if the switches allow it, and to one listener in
 * every case. A starting game leaves its line here first; printing that line arms a flag which the
 * drawing side takes once.
 */
#include "game/RunOutput.h"

#include <cstdio>
#include <utility>

namespace game {

namespace {

struct Lines {
    RunOutput::Listener listener;
    bool printing = false;
    bool verbose = false;
    std::string start;
    bool firstFrameDue = false;
};

// Allocated once and never destroyed, so a late call during program exit, such as a listener being
// removed, still finds it.
Lines& lines() {
    static Lines& l = *new Lines();
    return l;
}

}  // namespace

void RunOutput::print(const std::string& line) {
    if (lines().printing) {
        const std::string out = line + '\n';
        // Text and newline go out in one write and are flushed, so a program reading a pipe gets
        // the line at once.
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }
    heard(line);
}

void RunOutput::detail(const std::string& line) {
    if (lines().verbose)
        print(line);
    else
        heard(line);
}

void RunOutput::setVerbose(bool on) {
    lines().verbose = on;
}

bool RunOutput::forPlayer(const std::string& text) {
    // The match is case-sensitive and anywhere in the text: "x: Error: y" counts, "error: y" does
    // not.
    for (const char* mark : {"WARNING", "Warning: ", "ERROR", "Error: ", "Script Error"})
        if (text.find(mark) != std::string::npos) return true;
    return false;
}

void RunOutput::heard(const std::string& line) {
    // A copy: the listener may replace itself.
    if (Listener call = lines().listener) call(line);
}

void RunOutput::listen(Listener listener) {
    lines().listener = std::move(listener);
}

void RunOutput::setPrinting(bool on) {
    lines().printing = on;
}

void RunOutput::expectStart(std::string line) {
    lines().start = std::move(line);
}

void RunOutput::printStart() {
    std::string line = std::move(lines().start);
    // A moved-from string has no promised content; clearing it makes a second call print nothing.
    lines().start.clear();
    if (line.empty()) return;
    // Set before printing, so a listener called by print already finds the frame due.
    lines().firstFrameDue = true;
    print(line);
}

bool RunOutput::takeFirstFrame() {
    return std::exchange(lines().firstFrameDue, false);
}

void RunOutput::printFirstFrame() {
    detail("first game frame");
}

}  // namespace game
