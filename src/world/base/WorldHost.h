#pragma once

#include "runtime/ArrayObj.h"
#include "runtime/Dynamic.h"
#include "runtime/HookSlot.h"
#include "runtime/String.h"

namespace world {

// What the world's objects and areas need of the game root, which sits above them: sounds
// placed at a source in an area, the players' screens and the Shift key of a player's
// controls. The root fills it once its class is registered; until then every operation
// answers null (or false) and does nothing, so the world runs (and is tested) without a root.
class WorldHost {
public:
    WorldHost() = delete;

    struct Hooks {
        rt::Dynamic (*playSoundAt)(const rt::Dynamic& area, const rt::Dynamic& source, const rt::String& id,
                                   bool loop, double scale, double volume) = nullptr;
        rt::Ref<rt::ArrayObj> (*getGameScreens)() = nullptr;
        bool (*isShiftDown)(const rt::Dynamic& controls) = nullptr;
        rt::Dynamic (*getScreenForPlayer)(const rt::Dynamic& player) = nullptr;
    };

    static void install(const Hooks& hooks) { rt::hookSlot<Hooks>() = hooks; }

    // The sound of the id played at the source (an object or a position) in the area, or
    // null without a root or a sound.
    static rt::Dynamic playSoundAt(const rt::Dynamic& area, const rt::Dynamic& source, const rt::String& id,
                                   bool loop, double scale, double volume);
    // The screens of the running game; null without a root.
    static rt::Ref<rt::ArrayObj> getGameScreens();
    // Whether the player of the controls holds Shift (the keyboard's, or a pad's stand-in);
    // false without a root.
    static bool isShiftDown(const rt::Dynamic& controls);
    static rt::Dynamic getScreenForPlayer(const rt::Dynamic& player);

private:
    static Hooks& hooks() { return rt::hookSlot<Hooks>(); }
};

}  // namespace world
