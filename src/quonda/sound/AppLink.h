#pragma once

#include "runtime/Dynamic.h"
#include "runtime/Ref.h"

namespace rt {
class StringMap;
}

namespace quonda::sound {

// What sound and music ask of the running application: its "enterFrame" event, its local
// state, its script variables and its centre position. The last three come from the game
// application's SoundHost; a bare application (tools, tests) answers as the engine's base does.
class AppLink {
public:
    AppLink() = delete;

    // Subscribes to / leaves "enterFrame" of the running application; subscribing without
    // one is a null object reference.
    static void listenFrames(const rt::Dynamic& listener);
    static void leaveFrames(const rt::Dynamic& listener);
    static rt::Dynamic localState();
    // A new variable map of the script globals, refreshed by the application.
    static rt::Ref<rt::StringMap> createVariables();
    static void updateVars(const rt::Ref<rt::StringMap>& vars);
    // The point track regions are tested against, or null.
    static rt::Dynamic centerPos();
};

}  // namespace quonda::sound
