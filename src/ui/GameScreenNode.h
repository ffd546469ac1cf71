#pragma once

#include "quonda/display/DisplayObjectContainer.h"

namespace ui {

class CameraScreen;
class GameScreen;

// The display node of a camera screen: what is placed on the screen sits in it, it draws
// through the screen (the 3D view first), and a child finds the game screen it is on through
// its parent (a screen shake moves the screen's camera).
class GameScreenNode : public quonda::display::DisplayObjectContainer {
    RT_CLASS(GameScreenNode)
public:
    // The screen that owns the node; it clears the link when it goes.
    GameScreen* screen = nullptr;
    // The camera screen that draws the node; it clears the link when it goes.
    CameraScreen* view = nullptr;

    explicit GameScreenNode(GameScreen* screen = nullptr, CameraScreen* view = nullptr);

    // The screen draws its 3D view, then the node's children under its scissor.
    void render(platform::Framebuffer* g, quonda::renderer::BlendMode* blend) override;

    // The game screen a display node's parent belongs to, or null.
    static GameScreen* screenOf(const quonda::display::DisplayObjectContainer* parent);
};

}  // namespace ui
