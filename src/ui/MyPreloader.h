#pragma once

#include "ui/Screen.h"

namespace ui {

// The game's loading screen, current while the data loads. The logo, loading text and
// progress bar come with the widgets.
class MyPreloader : public Screen {
    RT_CLASS(MyPreloader)
public:
    MyPreloader() = default;
};

}  // namespace ui
