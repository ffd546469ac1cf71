#pragma once

#include "quonda/display/DisplayObjectContainer.h"

namespace ui {

class GameScreen;

// The display node of a game screen: what is placed on the screen sits in it, and a child
// finds the screen it is on through its parent (a screen shake moves the screen's camera).
class GameScreenNode : public quonda::display::DisplayObjectContainer {
    RT_CLASS(GameScreenNode)
public:
    // The screen that owns the node; it clears the link when it goes.
    GameScreen* screen = nullptr;

    explicit GameScreenNode(GameScreen* screen = nullptr) : screen(screen) {}

    // The game screen a display node's parent belongs to, or null.
    static GameScreen* screenOf(const quonda::display::DisplayObjectContainer* parent);
};

}  // namespace ui
