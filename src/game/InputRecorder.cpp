/*
 * Turns the platform's input callbacks into script lines that InputScript can read back. start
 * registers the callbacks; each one builds a line and passes it to write, which sets the frame
 * count and appends it to the file. The count comes from frame_, so frameEnded must be called once
 * a frame, or events of different frames would be written as if they came together.
 */
#include "game/InputRecorder.h"

#include <algorithm>

#include "platform/Gamepad.h"
#include "platform/Keyboard.h"
#include "platform/Mouse.h"

namespace game {

namespace {

using Kind = InputScript::Kind;
using Line = InputScript::Line;

// At most four values may be given, the room in Line::values, since std::copy checks no bound.
// Places not given stay 0.
Line lineOf(Kind kind, std::initializer_list<int32_t> values) {
    Line line;
    line.kind = kind;
    std::copy(values.begin(), values.end(), line.values);
    return line;
}

// The line's pad name stays empty, so it is written with its slot number and a replay feeds that
// slot directly, not a virtual pad.
Line padLine(Kind kind, int slot, int index = 0, double value = 0) {
    Line line = lineOf(kind, {index});
    line.slot = slot;
    line.padValue = value;
    return line;
}

}  // namespace

InputRecorder::InputRecorder(const std::string& path) : out_(path, std::ios::trunc) {}

void InputRecorder::start() {
    // The callbacks hold a bare pointer to this recorder, so it must stay alive, at the same
    // address, for as long as they can be called.
    if (platform::Keyboard* keyboard = platform::Keyboard::get(0))
        keyboard->notify([this](int code) { write(lineOf(Kind::KeyDown, {code})); },
                         [this](int code) { write(lineOf(Kind::KeyUp, {code})); },
                         [this](const std::string& text) {
                             Line line = lineOf(Kind::Text, {});
                             line.text = text;
                             write(line);
                         });
    if (platform::Mouse* mouse = platform::Mouse::get(0))
        mouse->notify([this](int b, int x, int y) { write(lineOf(Kind::MouseDown, {b, x, y})); },
                      [this](int b, int x, int y) { write(lineOf(Kind::MouseUp, {b, x, y})); },
                      [this](int x, int y, int dx, int dy) { write(lineOf(Kind::MouseMove, {x, y, dx, dy})); },
                      [this](int delta) { write(lineOf(Kind::MouseWheel, {delta})); });
    listenToPads();
}

void InputRecorder::listenToPads() {
    platform::Gamepad::notifyOnConnect(
        [this](int slot) {
            Line line = padLine(Kind::PadConnect, slot);
            rt::Ref<platform::Gamepad> pad = platform::Gamepad::get(slot);
            // An empty id gives a bare connect line, which reads back with the name "Scripted
            // pad".
            line.text = pad ? pad->id() : std::string();
            write(line);
        },
        [this](int slot) { write(padLine(Kind::PadDisconnect, slot)); });
    for (int slot = 0; slot < platform::Gamepad::SLOTS; ++slot)
        if (rt::Ref<platform::Gamepad> pad = platform::Gamepad::get(slot))
            pad->notify(
                this, [this, slot](int axis, double v) { write(padLine(Kind::PadAxis, slot, axis, v)); },
                [this, slot](int button, double v) { write(padLine(Kind::PadButton, slot, button, v)); });
}

// Events at frames 3, 3 and 10 get the counts 3, 0 and 7. The unsigned cast below keeps bytes from
// 0x80 up, as in UTF-8 text, from passing for control characters where char is signed.
void InputRecorder::write(InputScript::Line line) {
    int64_t frames = frame_ - lastLineFrame_;
    lastLineFrame_ = frame_;
    // A long pause becomes wait lines, each within what a line may wait.
    for (; frames > InputScript::MOST_FRAMES_PER_LINE; frames -= InputScript::MOST_FRAMES_PER_LINE)
        out_ << InputScript::MOST_FRAMES_PER_LINE << '\n';
    // After 2500000 quiet frames the loop has written two waits of 1000000 and 500000 is left
    // here, so the cast cannot overflow.
    line.frames = int32_t(frames);
    // Control characters cannot be read back from a line; they become spaces.
    for (char& c : line.text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    out_ << InputScript::write(line) << '\n';
    out_.flush();
}

}  // namespace game
