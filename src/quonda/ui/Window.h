#pragma once

#include <cstdint>

#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/ui/Container.h"
#include "runtime/Class.h"

namespace quonda::ui {

// A window on a container: shown on one of its layers, closed once, telling onClose when
// it goes. Drawing comes with the window skins; what is here is the life cycle that the
// application base and the mod list rely on.
class Window : public display::DisplayObjectContainer {
    RT_CLASS(Window)
public:
    // The layer windows are shown on unless told otherwise.
    static constexpr int32_t WINDOW_LAYER = 2;

    rt::Ref<Container> container;
    rt::Dynamic onClose;  // function (), or null
    bool closed = false;

    explicit Window(rt::Ref<Container> container = nullptr);

    // Scripts never see a window that answers false (the interpreter's read hook hides it).
    virtual bool isAccessible() { return true; }
    // Adds the window to its container's layer and starts it.
    void show(int32_t layer = WINDOW_LAYER);
    // When the window comes on stage and when it leaves it.
    virtual void init() {}
    virtual void destroy() {}
    // The player's way out (a close button, cancel); closes through doClose.
    virtual void close();
    // Takes the window off, ends it and tells onClose; a second call does nothing.
    virtual void doClose();
};

}  // namespace quonda::ui
