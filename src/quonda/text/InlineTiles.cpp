/*
 * Forwards tile queries through function pointers installed from outside, so text code needs no
 * link to the tiles. Each call checks its own pointer and answers null or 0 while that is unset.
 */
#include "quonda/text/InlineTiles.h"

namespace quonda::text {

// The slot is a local static, so it exists from its first use, even if installPlayer runs during
// static initialisation.
InlineTiles::Player& InlineTiles::playerHook() {
    static Player filled = nullptr;
    return filled;
}

void InlineTiles::installPlayer(Player given) {
    playerHook() = given;
}

rt::Dynamic InlineTiles::find(const rt::String& id) {
    return hooks().find ? hooks().find(id) : rt::Dynamic();
}

double InlineTiles::width(const rt::Dynamic& tile) {
    return hooks().width ? hooks().width(tile) : 0;
}

double InlineTiles::height(const rt::Dynamic& tile) {
    return hooks().height ? hooks().height(tile) : 0;
}

rt::Dynamic InlineTiles::display(const rt::Dynamic& tile) {
    return hooks().display ? hooks().display(tile) : rt::Dynamic();
}

bool InlineTiles::playsAnimations() {
    return playerHook() != nullptr;
}

rt::Dynamic InlineTiles::player(const rt::Dynamic& tile, const rt::String& anim, double fps, double centerX) {
    return playerHook() ? playerHook()(tile, anim, fps, centerX) : rt::Dynamic();
}

}  // namespace quonda::text
