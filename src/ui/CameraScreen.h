#pragma once

#include "ui/Screen.h"

namespace ui {

// A screen that shows an area through a camera: a player's game screen or a menu over its
// background area. The renderer that draws it comes with the frame renderer.
class CameraScreen : public Screen {
    RT_CLASS(CameraScreen)
public:
    // What draws the area (an area renderer), or null.
    rt::Dynamic renderer;

    CameraScreen() = default;
};

}  // namespace ui
