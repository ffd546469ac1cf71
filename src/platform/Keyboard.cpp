#include "platform/Keyboard.h"

namespace platform {

namespace {

// By index over a copy of the count: a listener may add listeners, which hear the next
// event on.
template <class L, class V>
void callEach(const std::vector<L>& listeners, const V& value) {
    const size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) {
        L listener = listeners[i];
        listener(value);
    }
}

}  // namespace

void Keyboard::notify(KeyListener down, KeyListener up, TextListener text) {
    if (down) down_.push_back(std::move(down));
    if (up) up_.push_back(std::move(up));
    if (text) text_.push_back(std::move(text));
}

void Keyboard::sendDownEvent(int keyCode) {
    if (keyCode != 0) callEach(down_, keyCode);
}

void Keyboard::sendUpEvent(int keyCode) {
    if (keyCode != 0) callEach(up_, keyCode);
}

void Keyboard::sendTextEvent(const std::string& text) {
    if (!text.empty()) callEach(text_, text);
}

void Keyboard::clearListeners() {
    down_.clear();
    up_.clear();
    text_.clear();
}

}  // namespace platform
