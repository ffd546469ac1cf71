#include "game/CommandLine.h"

#include <charconv>
#include <vector>

namespace game {

namespace {

// A whole number from 1 up, written in plain digits.
bool parseFrameCount(std::string_view text, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < 1) return false;
    out = value;
    return true;
}

}  // namespace

CommandLine CommandLine::parse(std::span<const std::string_view> args) {
    CommandLine cl;
    for (size_t i = 0; i < args.size() && cl.ok(); ++i) {
        std::string_view arg = args[i];
        bool hasValue = i + 1 < args.size();
        if (arg == "--headless") {
            cl.headless = true;
        } else if (arg == "-notex") {
            cl.noTextures = true;
        } else if (arg == "-novsync") {
            cl.noVsync = true;
        } else if (arg == "--frames") {
            if (!hasValue || !parseFrameCount(args[++i], cl.frames))
                cl.error_ = "--frames needs a whole number of frames, 1 or more";
        } else if (arg == "--screenshot") {
            if (!hasValue || args[i + 1].empty())
                cl.error_ = "--screenshot needs a file name";
            else
                cl.screenshot = std::string(args[++i]);
        } else {
            cl.error_ = "unknown option: " + std::string(arg);
        }
    }
    return cl;
}

CommandLine CommandLine::parse(int argc, char** argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parse(args);
}

const char* CommandLine::usage() {
    return "usage: quonda [--headless] [--frames N] [--screenshot FILE.png] [-notex] [-novsync]\n";
}

}  // namespace game
