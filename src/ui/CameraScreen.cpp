#include "ui/CameraScreen.h"

#include "runtime/ClassBuilder.h"

namespace ui {

void CameraScreen::reflect(rt::ClassBuilder<CameraScreen>& c) {
    c.name("ui.CameraScreen").parent<Screen>().noCtor().field("renderer", &CameraScreen::renderer);
}

}  // namespace ui
