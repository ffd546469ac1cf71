#include "platform/VirtualPad.h"

#include <SDL.h>

#include <algorithm>
#include <map>

namespace platform {

namespace {

// The open handle of each plugged-in pad, by name; the handle is what sets its values.
std::map<std::string, SDL_Joystick*>& plugged() {
    static auto& pads = *new std::map<std::string, SDL_Joystick*>();
    return pads;
}

SDL_Joystick* handleOf(const std::string& name) {
    auto it = plugged().find(name);
    return it == plugged().end() ? nullptr : it->second;
}

// Gamepad's buttons -> SDL's; the triggers (6, 7) are SDL axes, the rest -1.
int sdlButtonOf(int button) {
    static constexpr int kButtons[] = {SDL_CONTROLLER_BUTTON_A,
                                       SDL_CONTROLLER_BUTTON_B,
                                       SDL_CONTROLLER_BUTTON_X,
                                       SDL_CONTROLLER_BUTTON_Y,
                                       SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                       SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                       -1,
                                       -1,
                                       SDL_CONTROLLER_BUTTON_BACK,
                                       SDL_CONTROLLER_BUTTON_START,
                                       SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                       SDL_CONTROLLER_BUTTON_RIGHTSTICK,
                                       SDL_CONTROLLER_BUTTON_DPAD_UP,
                                       SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                       SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                       SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
    return button >= 0 && button < int(std::size(kButtons)) ? kButtons[button] : -1;
}

// A stick value from -1 to 1 as SDL's raw axis value.
Sint16 stickRaw(double value) {
    return Sint16(std::clamp(value, -1.0, 1.0) * 32767.0);
}

// A trigger from 0 to 1: the virtual pad's trigger axes span SDL's whole raw range, rest
// at its bottom.
Sint16 triggerRaw(double value) {
    return Sint16(std::clamp(value, 0.0, 1.0) * 65535.0 - 32768.0);
}

bool setSdlAxis(SDL_Joystick* pad, int axis, double value) {
    switch (axis) {
    case 0: return SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, stickRaw(value)) == 0;
    // SDL counts down as positive; the game counts up.
    case 1: return SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, stickRaw(-value)) == 0;
    case 2: return SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, stickRaw(value)) == 0;
    case 3: return SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTY, stickRaw(-value)) == 0;
    case 4: return SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, triggerRaw(value)) == 0;
    case 5: return SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, triggerRaw(value)) == 0;
    default: return false;
    }
}

// SDL detaches by device index, which moves as devices come and go.
void detachHandle(SDL_Joystick* pad) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(pad);
    SDL_JoystickClose(pad);
    for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            return;
        }
}

}  // namespace

bool VirtualPad::attach(const std::string& name, std::string& why) {
    if (handleOf(name)) {
        why = "the pad " + name + " is plugged in already";
        return false;
    }
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        why = "no pad subsystem runs (virtual pads need the SDL back end)";
        return false;
    }
    // A scripted run has no window with the focus, which SDL asks of pad events otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = name.c_str();
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    SDL_Joystick* pad = device < 0 ? nullptr : SDL_JoystickOpen(device);
    if (!pad) {
        why = std::string("SDL could not make the pad ") + name + ": " + SDL_GetError();
        if (device >= 0) SDL_JoystickDetachVirtual(device);
        return false;
    }
    plugged()[name] = pad;
    // Released triggers: a virtual axis starts in the middle of its range.
    setSdlAxis(pad, 4, 0);
    setSdlAxis(pad, 5, 0);
    return true;
}

bool VirtualPad::detach(const std::string& name) {
    SDL_Joystick* pad = handleOf(name);
    if (!pad) return false;
    plugged().erase(name);
    detachHandle(pad);
    return true;
}

bool VirtualPad::setButton(const std::string& name, int button, double value) {
    SDL_Joystick* pad = handleOf(name);
    if (!pad) return false;
    if (button == 6 || button == 7) return setSdlAxis(pad, button - 2, value);
    const int sdl = sdlButtonOf(button);
    return sdl >= 0 && SDL_JoystickSetVirtualButton(pad, sdl, value >= 0.5 ? 1 : 0) == 0;
}

bool VirtualPad::setAxis(const std::string& name, int axis, double value) {
    SDL_Joystick* pad = handleOf(name);
    return pad && setSdlAxis(pad, axis, value);
}

void VirtualPad::detachAll() {
    for (auto& [name, pad] : plugged()) detachHandle(pad);
    plugged().clear();
}

}  // namespace platform
