#pragma once

#include "quonda/controls/Controls.h"

namespace platform {
class Gamepad;
}

namespace quonda::controls {

class ControlSettings;

// The scheme of one gamepad slot: buttons become ControllerKey input and stick or trigger
// deflections past the dead zone AxisKey input, with an analogue strength per action code.
// Every pad key change is first announced on the application ("controller_down",
// "controller_up"); a listener that cancels it keeps the key from the actions.
class GamepadControls : public Controls {
    RT_CLASS(GamepadControls)
public:
    static constexpr const char* CONTROLLER_DOWN = "controller_down";
    static constexpr const char* CONTROLLER_UP = "controller_up";
    static double DEADZONE;

    rt::Ref<platform::Gamepad> gamepad;
    rt::Ref<rt::ArrayObj> axis_dx;   // last digital direction per axis: -1, 0 or 1
    int32_t buttons = 0;             // bit n: button n held
    bool connected = false;          // between init and destroy
    rt::Ref<rt::ArrayObj> keyValue;  // analogue strength per action code

    GamepadControls(rt::Ref<platform::Gamepad> gamepad, rt::Ref<common::mutable_::Mutable> controls,
                    rt::Ref<rt::ArrayObj> keyNames);
    ~GamepadControls() override;

    void init() override;
    void destroy() override;
    double getStrength(int32_t code) override;
    void handleDown(const rt::Dynamic& key) override;
    void handleUp(const rt::Dynamic& key) override;
    void vibrate(double amount) override;

    // Moves the pad listeners to another pad object.
    void setGamepad(const rt::Ref<platform::Gamepad>& pad);
    // Asks the input hub to reconnect this scheme when its slot's pad sends input while the
    // scheme is marked disconnected.
    void checkConnected();
    void onButton(int32_t button, double value);
    void onAxis(int32_t axis, double value);

    static rt::Dynamic getDPadUp();
    static rt::Dynamic getDPadDown();
    static rt::Dynamic getDPadLeft();
    static rt::Dynamic getDPadRight();
    static rt::Dynamic getTriggerLeft();
    static rt::Dynamic getTriggerRight();
    static rt::Dynamic controllerButtonKey(int32_t button);
    static void defaultGamepad(const rt::Ref<ControlSettings>& settings);
    // Binds the left stick's free directions back to the menu directions.
    static void fixAltGamepad(const rt::Ref<ControlSettings>& settings);
    // Pads do not rumble.
    static void vibrateGamepad(int32_t index, double a, double b, double c, double d);

private:
    // The pad whose listeners this scheme registered; kept apart from the reflected field so
    // the listeners can always be taken off again.
    rt::Ref<platform::Gamepad> listened_;
    void listen(const rt::Ref<platform::Gamepad>& pad);
    void announce(const char* type, const rt::Dynamic& key, bool down);
    // The code a key is bound to now, -1 when none.
    int32_t codeOf(const rt::Dynamic& key);
};

}  // namespace quonda::controls
