/*
 * Forwards each request to the matching function pointer in the shared hook slot. Each pointer is
 * tested on its own, so a partly filled Hooks works too, and the unset ones answer null or false.
 */
#include "world/base/WorldHost.h"

namespace world {

rt::Dynamic WorldHost::playSoundAt(const rt::Dynamic& area, const rt::Dynamic& source, const rt::String& id,
                                   bool loop, double scale, double volume) {
    return hooks().playSoundAt ? hooks().playSoundAt(area, source, id, loop, scale, volume) : rt::Dynamic();
}

rt::Ref<rt::ArrayObj> WorldHost::getGameScreens() {
    return hooks().getGameScreens ? hooks().getGameScreens() : nullptr;
}

bool WorldHost::isShiftDown(const rt::Dynamic& controls) {
    return hooks().isShiftDown ? hooks().isShiftDown(controls) : false;
}

rt::Dynamic WorldHost::getScreenForPlayer(const rt::Dynamic& player) {
    return hooks().getScreenForPlayer ? hooks().getScreenForPlayer(player) : rt::Dynamic();
}

}  // namespace world
