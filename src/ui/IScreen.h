#pragma once

#include <cstdint>

#include "runtime/Dynamic.h"

namespace ui {

// What the game root shows as its one current screen: the loading screen, a menu screen,
// a player's game screen or a split screen of them. The root lays a screen out, attaches it
// to its root display container and later detaches it; scripts reach the same operations by
// name on each screen class.
class IScreen {
public:
    virtual ~IScreen() = default;
    virtual void resize(int32_t width, int32_t height) = 0;
    virtual void initScreen(const rt::Dynamic& container) = 0;
    virtual void destroyScreen(const rt::Dynamic& container) = 0;
};

}  // namespace ui
