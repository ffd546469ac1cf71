// Application: key focus, key events, typed text and the clipboard.
#include <string>

#include "quonda/app/Application.h"
#include "quonda/display/Focusable.h"
#include "quonda/event/KeyEvent.h"
#include "quonda/text/ControlsHub.h"

namespace quonda::app {

namespace {

// Typed or pasted text without the control characters 1 to 31 (tab, line feed,
// carriage return, escape, ...), which no text target takes.
rt::String withoutControlChars(const rt::String& text) {
    std::string kept;
    kept.reserve(text.view().size());
    for (char ch : text.view()) {
        const auto byte = static_cast<unsigned char>(ch);
        if (byte < 1 || byte > 31) kept.push_back(ch);
    }
    return rt::String(kept);
}

void setModifier(int32_t keyCode, bool down) {
    if (keyCode == Application::KEY_SHIFT) Application::shiftDown = down;
    if (keyCode == Application::KEY_CTRL) Application::ctrlDown = down;
    if (keyCode == Application::KEY_ALT) Application::altDown = down;
}

}  // namespace

void Application::setFocus(const display::InterfaceRef<display::Focusable>& requested) {
    shiftDown = ctrlDown = altDown = false;
    display::InterfaceRef<display::Focusable> target = requested ? requested : defaultFocus();
    // An action held while the focus moves would never see its key come up.
    text::ControlsHub::releaseAll();
    if (target == focus) return;
    display::InterfaceRef<display::Focusable> previous = focus;
    focus = target;
    if (previous) previous->loseFocus();
    // loseFocus may itself have moved the focus: the target now in place is told.
    if (display::InterfaceRef<display::Focusable> now = focus) now->gainFocus();
}

void Application::dispatchKey(const char* type, int32_t keyCode) {
    auto e = rt::make<event::KeyEvent>(rt::String(type), keyCode, shiftDown, ctrlDown);
    dispatchEvent(e.get());
}

void Application::onKeyDown(int32_t keyCode) {
    setModifier(keyCode, true);
    display::InterfaceRef<display::Focusable> target = focus;
    if (!target || !target->keyDown(keyCode)) dispatchKey(KEY_DOWN, keyCode);
}

void Application::onKeyUp(int32_t keyCode) {
    display::InterfaceRef<display::Focusable> target = focus;
    if (!target || !target->keyUp(keyCode)) dispatchKey(KEY_UP, keyCode);
    setModifier(keyCode, false);
}

void Application::onTextInput(const rt::String& text) {
    display::InterfaceRef<display::Focusable> target = focus;
    if (!target) return;
    rt::String kept = withoutControlChars(text);
    if (!kept.view().empty()) target->textInput(kept);
}

void Application::paste(const rt::String& text) {
    display::InterfaceRef<display::Focusable> target = focus;
    if (!target) return;
    rt::String kept = withoutControlChars(text);
    if (!kept.view().empty()) target->onPaste(kept);
}

rt::String Application::cut() {
    display::InterfaceRef<display::Focusable> target = focus;
    return target ? target->onCopy(true) : rt::String("");
}

rt::String Application::copy() {
    display::InterfaceRef<display::Focusable> target = focus;
    return target ? target->onCopy(false) : rt::String("");
}

}  // namespace quonda::app
