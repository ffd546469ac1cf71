#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Keyboard 0: key presses and releases with their key codes (Enter 13, Shift 16,
// Control 17, Alt 18, arrows 37-40, digits 48-57, letters 65-90, ...) and typed text
// (UTF-8). The back end feeds it from its event loop, on the main thread.
class Keyboard {
public:
    using KeyListener = std::function<void(int keyCode)>;
    using TextListener = std::function<void(const std::string& text)>;

    // Keyboard 0 while the system runs; null for any other index or when stopped.
    static Keyboard* get(int index = 0);

    // Adds listeners for presses, releases and typed text; empty ones are skipped. They
    // stay until the system shuts down.
    void notify(KeyListener down, KeyListener up, TextListener text = {});

    // Called by the back ends. A key code of 0 (a key without a code) is not passed on.
    void sendDownEvent(int keyCode);
    void sendUpEvent(int keyCode);
    void sendTextEvent(const std::string& text);

    // Drops every listener; the system does this at shutdown.
    void clearListeners();

private:
    Keyboard() = default;
    friend class SystemObjects;

    std::vector<KeyListener> down_;
    std::vector<KeyListener> up_;
    std::vector<TextListener> text_;
};

}  // namespace platform
