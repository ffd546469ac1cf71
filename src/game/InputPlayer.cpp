/*
 * Steps through a script's lines with a cursor, next_, that moves on only when the current line is
 * done. Each call of frame first writes a picture that is due, then advance counts the waits and
 * hands lines to play, which sends events to the keyboard, the mouse or a pad, searches the kept
 * output for a sync, or sets shot_ to ask for a picture. Several lines can go in during one call
 * when they wait no frames. The first failure is kept in reason_, and from then on advance plays
 * nothing more.
 */
#include "game/InputPlayer.h"

#include <filesystem>

#include "game/CommandRun.h"
#include "game/DisplayTreeDump.h"
#include "platform/Framebuffer.h"
#include "platform/Gamepad.h"
#include "platform/Keyboard.h"
#include "platform/Mouse.h"
#include "platform/PngFile.h"
#include "platform/VirtualPad.h"
#include "runtime/Excerpt.h"

namespace game {

namespace {

using Kind = InputScript::Kind;

// At this size heard drops the older half: with 4096 lines kept, the first 2048 go and the new one
// makes 2049, so the shift at the front is not paid for every line.
constexpr size_t kMostLinesKept = 4096;

void feedKeyboard(const InputScript::Line& line) {
    platform::Keyboard* keyboard = platform::Keyboard::get(0);
    // With no keyboard the event is dropped and the line still counts as played; among the event
    // lines, only those of pads can fail the script.
    if (!keyboard) return;
    if (line.kind == Kind::KeyDown) keyboard->sendDownEvent(line.values[0]);
    if (line.kind == Kind::KeyUp) keyboard->sendUpEvent(line.values[0]);
    if (line.kind == Kind::Text) keyboard->sendTextEvent(line.text);
}

void feedMouse(const InputScript::Line& line) {
    platform::Mouse* mouse = platform::Mouse::get(0);
    if (!mouse) return;
    const int32_t* v = line.values;
    switch (line.kind) {
    case Kind::MouseDown: mouse->sendDownEvent(v[0], v[1], v[2]); break;
    case Kind::MouseUp: mouse->sendUpEvent(v[0], v[1], v[2]); break;
    case Kind::MouseMove: mouse->sendMoveEvent(v[0], v[1], v[2], v[3]); break;
    case Kind::MouseWheel: mouse->sendWheelEvent(v[0]); break;
    default: break;
    }
}

// A virtual pad's line, through SDL; why a line cannot be played, or empty.
std::string feedVirtualPad(const InputScript::Line& line) {
    const std::string& name = line.pad;
    std::string why;
    switch (line.kind) {
    // The outcome of attach is read from why alone: text left there fails the script, an empty why
    // lets it go on.
    case Kind::PadConnect: platform::VirtualPad::attach(name, why); break;
    case Kind::PadDisconnect:
        if (!platform::VirtualPad::detach(name)) why = "the pad " + name + " is not plugged in";
        break;
    case Kind::PadButton:
        if (!platform::VirtualPad::setButton(name, line.values[0], line.padValue))
            why = "the pad " + name + " is not plugged in";
        break;
    case Kind::PadAxis:
        if (!platform::VirtualPad::setAxis(name, line.values[0], line.padValue))
            why = "the pad " + name + " is not plugged in";
        break;
    default: break;
    }
    return why;
}

// A slot's line, straight into the slot as a back end would send it.
std::string feedSlotPad(const InputScript::Line& line) {
    // Connecting comes before the check below because it is the one pad line that does not need a
    // connected pad in its slot.
    if (line.kind == Kind::PadConnect) {
        platform::Gamepad::sendConnect(line.slot, line.text);
        return {};
    }
    rt::Ref<platform::Gamepad> pad = platform::Gamepad::get(line.slot);
    if (!pad || !pad->isConnected()) return "no pad is connected in slot " + std::to_string(line.slot);
    if (line.kind == Kind::PadDisconnect) platform::Gamepad::sendDisconnect(line.slot);
    if (line.kind == Kind::PadButton) pad->sendButton(line.values[0], line.padValue);
    if (line.kind == Kind::PadAxis) pad->sendAxis(line.values[0], line.padValue);
    return {};
}

}  // namespace

InputPlayer::InputPlayer(InputScript script, std::string shotFolder)
    : script_(std::move(script)), shotFolder_(std::move(shotFolder)) {}

void InputPlayer::heard(const std::string& line) {
    // Once the script is over no sync will search the lines, so they are not gathered.
    if (finished()) return;
    // A long stretch without a sync keeps only the latest lines.
    if (heard_.size() >= kMostLinesKept) heard_.erase(heard_.begin(), heard_.begin() + kMostLinesKept / 2);
    heard_.push_back(line);
}

bool InputPlayer::frame(bool drawn, platform::Framebuffer* frame) {
    // The picture goes first, so that a line after the shot with no wait can be played in this
    // same call. While no drawn frame comes, shot_ stays set and the script stays on the shot
    // line.
    if (!shot_.empty() && drawn && frame) writeShot(frame);
    return advance();
}

void InputPlayer::writeShot(platform::Framebuffer* frame) {
    const InputScript::Line& line = script_.lines()[next_];
    try {
        platform::PngFile::write(shot_, frame->readPixels());
        // Beside the picture, the boxes of what it shows, for the checks of a run.
        std::filesystem::path tree(shot_);
        // Only the last extension is replaced: a shot named a.b has its picture in a.b.png and its
        // boxes in a.b.tree.
        tree.replace_extension(".tree");
        DisplayTreeDump::write(tree.string());
    } catch (const std::exception& e) {
        fail(line, e.what());
    }
    // The loop in advance does not run while shot_ is set. Clearing it after a failure as well
    // ends the request for a drawn frame.
    shot_.clear();
    if (!failed()) ++next_;
}

bool InputPlayer::advance() {
    while (!failed() && !finished() && shot_.empty()) {
        const InputScript::Line& line = script_.lines()[next_];
        // If a key line is played in call 5 and the next line waits 2 frames, waited_ becomes 1
        // later in call 5 and 2 in call 6, and the line is played in call 7.
        if (waited_ < line.frames) {
            ++waited_;
            return true;
        }
        // A held line leaves next_ and waited_ as they are, so a sync is tried again on the next
        // call without waiting its frames a second time.
        if (!play(line)) break;
        ++next_;
        waited_ = 0;
    }
    return !failed() && !finished();
}

bool InputPlayer::play(const InputScript::Line& line) {
    switch (line.kind) {
    case Kind::Wait: return true;
    case Kind::KeyDown:
    case Kind::KeyUp:
    case Kind::Text: feedKeyboard(line); return true;
    case Kind::MouseDown:
    case Kind::MouseUp:
    case Kind::MouseMove:
    case Kind::MouseWheel: feedMouse(line); return true;
    case Kind::PadConnect:
    case Kind::PadDisconnect:
    case Kind::PadButton:
    case Kind::PadAxis: feedPad(line); return !failed();
    case Kind::Sync: return sync(line);
    case Kind::Shot: {
        // The frame after this one is drawn and written; the line ends once it is.
        shot_ = (std::filesystem::path(shotFolder_) / (line.text + ".png")).string();
        return false;
    }
    }
    return true;
}

bool InputPlayer::sync(const InputScript::Line& line) {
    // The oldest match is used up together with all that came before it: with a, b and c kept, a
    // sync on b leaves c.
    for (size_t i = 0; i < heard_.size(); ++i)
        if (heard_[i].find(line.text) != std::string::npos) {
            // The lines after the match stay for the next sync: one frame may bring both.
            heard_.erase(heard_.begin(), heard_.begin() + std::ptrdiff_t(i + 1));
            syncFrames_ = 0;
            return true;
        }
    // None of the lines so far holds the text; later frames bring new ones.
    heard_.clear();
    // Counts the calls that found nothing and goes back to 0 only at a match. The test below is
    // "greater than", so with SYNC_FRAMES at 3000 it is the 3001st counted miss that fails the
    // script.
    if (!CommandRun::loadingFiles()) ++syncFrames_;
    if (syncFrames_ > InputScript::SYNC_FRAMES)
        fail(line, "no output line held \"" + rt::excerpt(line.text) + "\" within " +
                       std::to_string(InputScript::SYNC_FRAMES) + " frames");
    return false;
}

void InputPlayer::feedPad(const InputScript::Line& line) {
    const std::string why = line.pad.empty() ? feedSlotPad(line) : feedVirtualPad(line);
    if (!why.empty()) fail(line, why);
}

void InputPlayer::fail(const InputScript::Line& line, const std::string& why) {
    if (reason_.empty())
        reason_ =
            "input script line " + std::to_string(line.number) + " (\"" + rt::excerpt(line.source) + "\"): " + why;
}

}  // namespace game
