/*
 * Keeps the gamepad slots and turns SDL controller events into the game's own axis and button
 * numbers. handleSdlEvent looks up the slot of the event's instance id in the shared Slots record,
 * scales the value and hands it to that slot's pad, which stores it and tells its listeners.
 * Device events open or close a controller and then go through sendConnect or sendDisconnect,
 * which can also be called without SDL. startSdl comes before events and stopSdl after them,
 * closing the handles that openDevice stored.
 */
#include "platform/Gamepad.h"

#include <SDL.h>

#include <algorithm>
#include <map>

#include "platform/System.h"
#include "runtime/ClassBuilder.h"

namespace platform {

namespace {

struct Slots {
    std::array<rt::Ref<Gamepad>, Gamepad::SLOTS> pads;
    std::vector<Gamepad::SlotListener> connect, disconnect;
    // SDL's instance id of each opened pad -> its slot and handle.
    std::map<SDL_JoystickID, std::pair<int, SDL_GameController*>> opened;
    bool sdlStarted = false;
};

// Allocated on first use and not freed, so pads and listeners are not destroyed among the static
// objects at program exit.
Slots& slots() {
    static Slots& s = *new Slots();
    return s;
}

// Makes the pad on first use and returns the same object from then on. The slot is used as an
// array index unchecked, so callers pass it through validSlot or take it from the opened map.
Gamepad& pad(int slot) {
    rt::Ref<Gamepad>& p = slots().pads[size_t(slot)];
    if (!p) p = rt::make<Gamepad>(slot);
    return *p;
}

bool validSlot(int slot) {
    return slot >= 0 && slot < Gamepad::SLOTS;
}

// The count is taken first, so a listener added during the round is first called in the next one.
// Each listener is copied before its call because adding another may reallocate the vector and
// move the function that is running.
template <class L>
void callEach(const std::vector<L>& listeners, int slot) {
    const size_t count = listeners.size();
    for (size_t i = 0; i < count; ++i) {
        L listener = listeners[i];
        listener(slot);
    }
}

// SDL's button numbering -> ours; -1 for buttons the game does not know.
int buttonOf(int sdlButton) {
    switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: return 0;
    case SDL_CONTROLLER_BUTTON_B: return 1;
    case SDL_CONTROLLER_BUTTON_X: return 2;
    case SDL_CONTROLLER_BUTTON_Y: return 3;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return 4;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return 5;
    case SDL_CONTROLLER_BUTTON_BACK: return 8;
    case SDL_CONTROLLER_BUTTON_START: return 9;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return 10;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return 11;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return 12;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return 13;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return 14;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return 15;
    default: return -1;
    }
}

// Gives -1 for an instance that was not opened here, and callers drop such events.
int slotOfInstance(SDL_JoystickID id) {
    auto it = slots().opened.find(id);
    return it == slots().opened.end() ? -1 : it->second.first;
}

void openDevice(int deviceIndex) {
    Slots& s = slots();
    // Plain joysticks without an SDL controller mapping are ignored, since their buttons could not
    // be translated.
    if (!SDL_IsGameController(deviceIndex)) return;
    int free = -1;
    for (int i = 0; i < Gamepad::SLOTS && free < 0; ++i)
        if (!pad(i).isConnected()) free = i;
    if (free < 0) return;  // four pads are served; a fifth waits for a free slot
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // A device can be announced more than once. SDL then hands back the same controller with its
    // reference count raised, so this close gives up just the extra reference and the pad stays in
    // its first slot.
    if (s.opened.count(id)) {
        SDL_GameControllerClose(controller);
        return;
    }
    // Recorded before sendConnect runs, so the instance already resolves to its slot when the
    // listeners are called.
    s.opened[id] = {free, controller};
    const char* name = SDL_GameControllerName(controller);
    Gamepad::sendConnect(free, name ? name : "");
}

void closeDevice(SDL_JoystickID id) {
    Slots& s = slots();
    auto it = s.opened.find(id);
    if (it == s.opened.end()) return;
    // The slot is read out before the erase, which invalidates the iterator.
    const int slot = it->second.first;
    SDL_GameControllerClose(it->second.second);
    s.opened.erase(it);
    Gamepad::sendDisconnect(slot);
}

}  // namespace

// Returns a counted reference to the shared pad object, so a caller may keep it across disconnects
// and see the next pad that takes the slot.
rt::Ref<Gamepad> Gamepad::get(int slot) {
    if (!validSlot(slot) || !System::isRunning()) return nullptr;
    return rt::Ref<Gamepad>(&pad(slot));
}

// Either listener may be empty and is then not stored, which lets callEach call its entries
// without a check.
void Gamepad::notifyOnConnect(SlotListener connect, SlotListener disconnect) {
    if (connect) slots().connect.push_back(std::move(connect));
    if (disconnect) slots().disconnect.push_back(std::move(disconnect));
}

void Gamepad::notify(const void* owner, ValueListener axis, ValueListener button) {
    listeners_.push_back({owner, std::move(axis), std::move(button)});
}

// The owner pointer is only compared, not followed. One owner may have added several entries, and
// all of them go.
void Gamepad::remove(const void* owner) {
    std::erase_if(listeners_, [owner](const Listeners& l) { return l.owner == owner; });
}

void Gamepad::sendConnect(int slot, const std::string& name) {
    if (!validSlot(slot)) return;
    Gamepad& p = pad(slot);
    p.connected_ = true;
    p.name_ = name;
    // Values are reset before the connect listeners run, so they find the new pad at rest and not
    // with what the last pad in the slot left behind. The value listeners are not told of this
    // reset.
    p.axes_.fill(0);
    p.buttons_.fill(0);
    callEach(slots().connect, slot);
}

void Gamepad::sendDisconnect(int slot) {
    // A slot that is already empty ends here, so the disconnect listeners hear each departure
    // once.
    if (!validSlot(slot) || !pad(slot).connected_) return;
    Gamepad& p = pad(slot);
    p.connected_ = false;
    p.name_.clear();
    callEach(slots().disconnect, slot);
}

void Gamepad::sendAxis(int axis, double value) {
    if (axis >= 0 && axis < AXES) {
        // The new value is stored before the listeners run, so a listener that sends the same
        // value again stops at this comparison and does not start an endless round.
        if (axes_[size_t(axis)] == value) return;
        axes_[size_t(axis)] = value;
    }
    // Over a copy: a listener may add or remove listeners, which take effect next time.
    const std::vector<Listeners> copy = listeners_;
    for (const Listeners& l : copy)
        if (l.axis) l.axis(axis, value);
}

void Gamepad::sendButton(int button, double value) {
    if (button >= 0 && button < BUTTONS) {
        if (buttons_[size_t(button)] == value) return;
        buttons_[size_t(button)] = value;
    }
    const std::vector<Listeners> copy = listeners_;
    for (const Listeners& l : copy)
        if (l.button) l.button(button, value);
}

// Pads are cleared in place and not replaced, because others may still hold references to them.
// The slot listeners go first and no disconnect is announced.
void Gamepad::clearAll() {
    Slots& s = slots();
    s.connect.clear();
    s.disconnect.clear();
    for (rt::Ref<Gamepad>& p : s.pads) {
        if (!p) continue;
        p->listeners_.clear();
        p->connected_ = false;
        p->name_.clear();
        p->axes_.fill(0);
        p->buttons_.fill(0);
    }
}

void Gamepad::startSdl() {
    Slots& s = slots();
    if (s.sdlStarted) return;
    // Without a pad subsystem the game runs on keyboard and mouse alone.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    // Set only after SDL agreed, so a failed start can be tried again and stopSdl does not quit a
    // subsystem that was not opened.
    s.sdlStarted = true;
    // Pads already plugged in arrive as "device added" events on the first poll.
}

void Gamepad::stopSdl() {
    Slots& s = slots();
    // The controllers are closed while the subsystem still runs; quitting it first would leave
    // their handles stale.
    for (auto& [id, entry] : s.opened) SDL_GameControllerClose(entry.second);
    s.opened.clear();
    if (s.sdlStarted) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    s.sdlStarted = false;
}

void Gamepad::handleSdlEvent(const void* sdlEvent) {
    const SDL_Event& event = *static_cast<const SDL_Event*>(sdlEvent);
    switch (event.type) {
    // SDL's "which" is a device index in the added event but an instance id in the removed one,
    // which is why the two helpers take different arguments.
    case SDL_CONTROLLERDEVICEADDED: openDevice(event.cdevice.which); break;
    case SDL_CONTROLLERDEVICEREMOVED: closeDevice(event.cdevice.which); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const int slot = slotOfInstance(event.cbutton.which);
        const int button = buttonOf(event.cbutton.button);
        if (slot >= 0 && button >= 0) pad(slot).sendButton(button, event.type == SDL_CONTROLLERBUTTONDOWN ? 1.0 : 0.0);
        break;
    }
    case SDL_CONTROLLERAXISMOTION: {
        const int slot = slotOfInstance(event.caxis.which);
        if (slot < 0) break;
        Gamepad& p = pad(slot);
        // SDL axes run from -32768 to 32767. Dividing by 32767 makes the top exactly 1, while
        // -32768 gives about -1.00003, which the max below brings back to -1.
        const double raw = event.caxis.value;
        switch (event.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: p.sendAxis(0, std::max(-1.0, raw / 32767.0)); break;
        // SDL counts down as positive; the game counts up.
        case SDL_CONTROLLER_AXIS_LEFTY: p.sendAxis(1, -std::max(-1.0, raw / 32767.0)); break;
        case SDL_CONTROLLER_AXIS_RIGHTX: p.sendAxis(2, std::max(-1.0, raw / 32767.0)); break;
        case SDL_CONTROLLER_AXIS_RIGHTY: p.sendAxis(3, -std::max(-1.0, raw / 32767.0)); break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: {
            // A trigger is both an axis and an analogue button.
            const int left = event.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT ? 1 : 0;
            // Triggers rest at 0, so negative readings are cut off. A raw 16384 on the left
            // trigger gives about 0.5, sent as axis 4 and as button 6; the right trigger uses axis
            // 5 and button 7.
            const double v = std::max(0.0, raw / 32767.0);
            p.sendAxis(left ? 4 : 5, v);
            p.sendButton(left ? 6 : 7, v);
            break;
        }
        default: break;
        }
        break;
    }
    default: break;
    }
}

void Gamepad::reflect(rt::ClassBuilder<Gamepad>& c) {
    c.name("platform.input.Gamepad").noCtor().fieldReadOnly("index", &Gamepad::index);
}

}  // namespace platform
