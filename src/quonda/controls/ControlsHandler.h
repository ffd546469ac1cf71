#pragma once

#include "quonda/common/Settings.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/AdaptiveControls.h"
#include "quonda/controls/KeyboardControls.h"
#include "quonda/event/EventDispatcher.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace quonda::controls {

class ControlSettings;

// The input hub: the keyboard and mouse scheme, one pad scheme per pad slot (kept across
// disconnections), the adaptive front, and the two binding tables they read, loaded from
// and saved to the settings entry "controls". Pad schemes come and go with "connect" and
// "disconnect" events on the hub.
class ControlsHandler : public event::EventDispatcher {
    RT_CLASS(ControlsHandler)
public:
    static constexpr const char* CONNECT = "connect";
    static constexpr const char* DISCONNECT = "disconnect";

    static rt::Ref<ControlsHandler>& instance();

    rt::Ref<common::Settings> settings;
    rt::Ref<rt::ArrayObj> keyNames;
    rt::Ref<common::mutable_::Mutable> keyboardMapping;  // value: the keyboard's ControlSettings
    rt::Ref<common::mutable_::Mutable> gamepadMapping;   // value: the pads' ControlSettings
    rt::Ref<KeyboardControls> keyboard;
    rt::Ref<rt::ArrayObj> gamepads;  // GamepadControls by slot, null for slots never used
    rt::Ref<AdaptiveControls> adaptive;

    // keyNames null: the engine's six actions. Loads the bindings, makes the keyboard scheme
    // and a scheme for every pad already connected, and becomes the instance.
    explicit ControlsHandler(rt::Ref<common::Settings> settings = nullptr, rt::Ref<rt::ArrayObj> keyNames = nullptr,
                             bool lockMouse = false);
    ~ControlsHandler() override;

    void updateSettings();
    // Writes both tables into the settings and flushes the file.
    void save();
    void onGamepadConnect(int32_t slot);
    void onGamepadDisconnect(int32_t slot);
    virtual void defaultKeyboard(const rt::Ref<ControlSettings>& settings);
    virtual void defaultGamepad(const rt::Ref<ControlSettings>& settings);
    void validateKeyboard(const rt::Ref<ControlSettings>& settings);
    void validateGamepad(const rt::Ref<ControlSettings>& settings);
    void releaseAll();
    void resetListeners();
    rt::Ref<AdaptiveControls> get_adaptive();

    // The engine's actions: up, down, left, right, select, cancel.
    static rt::Ref<rt::ArrayObj> defaultActions();

protected:
    struct Deferred {};
    // For a game's hub with default bindings of its own: the subclass's constructor ends
    // with start(), so that the first load already uses its overrides.
    ControlsHandler(Deferred, rt::Ref<common::Settings> settings, rt::Ref<rt::ArrayObj> keyNames, bool lockMouse);
    void start();

private:
    bool lockMouse_ = false;
};

}  // namespace quonda::controls
