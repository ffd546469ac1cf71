#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "game/InputScript.h"

namespace game {

// Writes every input event the platform delivers (keys, text, mouse buttons, moves and
// wheel, pads coming and going, their buttons and axes by slot) to a file as an input
// script, each line with the frames since the line before. Each line is flushed as it is
// written, so a run that ends badly still leaves what led up to it.
class InputRecorder {
public:
    // Opens the file; ok() tells whether it could be opened and every line since written
    // (a full disk or /dev/full takes the open and refuses the lines).
    explicit InputRecorder(const std::string& path);
    bool ok() const { return out_.good(); }

    // Listens to the platform's keyboard, mouse and pads; once the system runs.
    void start();
    // Called once at the end of every frame.
    void frameEnded() { ++frame_; }

private:
    void write(InputScript::Line line);
    void listenToPads();

    std::ofstream out_;
    int64_t frame_ = 0;
    int64_t lastLineFrame_ = 0;
};

}  // namespace game
