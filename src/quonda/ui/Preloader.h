#pragma once

#include "quonda/display/DisplayObjectContainer.h"
#include "runtime/Class.h"

namespace quonda::ui {

// The loading screen: on screen while the data loads, gone when the application
// dispatches "loaded". The progress bar comes with the widgets.
class Preloader : public display::DisplayObjectContainer {
    RT_CLASS(Preloader)
public:
    bool complete = false;

    Preloader();

    void onLoaded(const rt::Dynamic& event);
};

}  // namespace quonda::ui
