#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/Class.h"

namespace platform {

// Gamepad slots 0 to 3. A slot's pad object lives for the whole program; it is connected
// while a pad sits in the slot. Values arrive on the main thread, numbered the game's way:
// axes 0/1 left stick (right, up positive), 2/3 right stick, 4/5 triggers (0 to 1);
// buttons 0-3 bottom, right, left, top face buttons, 4/5 shoulders, 6/7 triggers
// (analogue), 8 back, 9 start, 10/11 stick presses, 12-15 d-pad up, down, left, right.
// Listeners hear a value only when it changed.
class Gamepad : public rt::RefObj {
    RT_CLASS(Gamepad)
public:
    static constexpr int SLOTS = 4;
    static constexpr int AXES = 6;
    static constexpr int BUTTONS = 16;

    using ValueListener = std::function<void(int index, double value)>;
    using SlotListener = std::function<void(int slot)>;

    int32_t index = 0;

    explicit Gamepad(int32_t index = 0) : index(index) {}

    // The pad object of a slot while the system runs; null for any other slot or when stopped.
    static rt::Ref<Gamepad> get(int slot);
    // Adds listeners for pads coming into and leaving a slot; they stay until shutdown.
    static void notifyOnConnect(SlotListener connect, SlotListener disconnect);

    bool isConnected() const { return connected_; }
    // The pad's name, empty while none is connected.
    const std::string& id() const { return name_; }

    // Adds value listeners under an owner; remove drops the owner's listeners.
    void notify(const void* owner, ValueListener axis, ValueListener button);
    void remove(const void* owner);

    // Called by the back ends (and tests). A connection resets the slot's values to rest.
    static void sendConnect(int slot, const std::string& name);
    static void sendDisconnect(int slot);
    void sendAxis(int axis, double value);
    void sendButton(int button, double value);

    // Drops every listener and connection; the system does this at shutdown.
    static void clearAll();

    // The SDL back end's part: opening the pad subsystem, its events, and closing it.
    static void startSdl();
    static void handleSdlEvent(const void* sdlEvent);
    static void stopSdl();

private:
    struct Listeners {
        const void* owner;
        ValueListener axis, button;
    };

    bool connected_ = false;
    std::string name_;
    std::array<double, AXES> axes_{};
    std::array<double, BUTTONS> buttons_{};
    std::vector<Listeners> listeners_;
};

}  // namespace platform
