#include "game/RunOutput.h"

#include <cstdio>

namespace game {

namespace {

struct Lines {
    RunOutput::Listener listener;
    bool printing = false;
    std::string start;
};

Lines& lines() {
    static Lines& l = *new Lines();
    return l;
}

}  // namespace

void RunOutput::print(const std::string& line) {
    if (lines().printing) {
        const std::string out = line + '\n';
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fflush(stdout);
    }
    heard(line);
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
    lines().start.clear();
    if (!line.empty()) print(line);
}

}  // namespace game
