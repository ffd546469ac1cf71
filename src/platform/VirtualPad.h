#pragma once

#include <string>

namespace platform {

// Pads that exist only in software, named by whoever plugs them in (an input script). They
// are SDL virtual joysticks, so everything they do takes the way a plugged-in pad's events
// take: the pad arrives in the first free slot and its buttons and axes come through SDL's
// controller events. Values use Gamepad's numbering. Only the SDL back end serves them.
class VirtualPad {
public:
    // Plugs a pad in under the name; false, with why set, when the name is taken or SDL
    // refuses.
    static bool attach(const std::string& name, std::string& why);
    // Unplugs it; false for a name that is not plugged in.
    static bool detach(const std::string& name);
    // False for a name that is not plugged in or a number Gamepad does not know.
    static bool setButton(const std::string& name, int button, double value);
    static bool setAxis(const std::string& name, int axis, double value);
    // Unplugs every pad; the SDL back end calls it before it closes the pad subsystem.
    static void detachAll();
};

}  // namespace platform
