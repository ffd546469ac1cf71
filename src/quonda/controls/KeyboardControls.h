#pragma once

#include <string_view>

#include "quonda/controls/Controls.h"

namespace quonda::controls {

class ControlSettings;

// The keyboard and mouse scheme: the application's key events and the pointer adapter's
// mouse buttons become KeyboardKey and MouseKey input. With lockMouse set it captures the
// mouse while its priority counter is 0, that is while no window is open.
class KeyboardControls : public Controls {
    RT_CLASS(KeyboardControls)
public:
    static constexpr int32_t QWERTY = 0;
    static constexpr int32_t QWERTZ = 1;
    static constexpr int32_t AZERTY = 2;
    static constexpr int32_t DVORAK = 3;
    // The detected layout, -1 until first asked for.
    static int32_t layout;

    bool lockMouse = false;

    KeyboardControls(rt::Ref<common::mutable_::Mutable> controls, rt::Ref<rt::ArrayObj> keyNames, bool lockMouse);

    void init() override;
    void destroy() override;
    void incPriority(int32_t amount) override;
    void updateMouseLock(const rt::Dynamic& e);

    void onKeyDown(const rt::Dynamic& e);
    void onKeyUp(const rt::Dynamic& e);
    void onMouseDown(const rt::Dynamic& e);
    void onMouseUp(const rt::Dynamic& e);

    // Pointer id (0 left, -1 right, -2 middle) -> MouseKey button; -1 for anything else.
    static int32_t getMouseButton(int32_t id);
    static void defaultKeyboard(const rt::Ref<ControlSettings>& settings);
    // Takes the arrows, Space and Escape back for the menu actions where they are free.
    static void fixAltKeyboard(const rt::Ref<ControlSettings>& settings);
    static int32_t getLayout();
    // The layout of the keyboard in use; the locale's guess when no video system runs.
    static int32_t detectLayout();
    // The layout from what it types on the keys at the US Q, W, E and Y positions; 0 for a
    // layout it does not tell apart (or none known).
    static int32_t layoutOfKeys(int32_t q, int32_t w, int32_t e, int32_t y);
    // The layout a locale name ("de_DE.UTF-8", "fr_BE", ...) usually types with.
    static int32_t layoutOfLocale(std::string_view locale);
    static rt::Dynamic keyboardKey(int32_t code);
    static rt::Dynamic mouseKey(int32_t button);
};

}  // namespace quonda::controls
