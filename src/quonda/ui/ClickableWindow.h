#pragma once

#include <cstdint>

#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/Listener.h"
#include "quonda/ui/Window.h"
#include "runtime/Class.h"

namespace quonda::ui {

class Clickable;
class ClickableList;

// A window with a focus handler over its elements, and that handler's owner. A modal one
// runs its handler at the window's raised priority while it is on a stage and locks it for
// the slide-out. A pointer press outside the window counts as cancel, and cancel closes a
// darkened window.
class ClickableWindow : public Window, public Listener {
    RT_CLASS(ClickableWindow)
public:
    // Pixels around the window inside which a press still counts as on it.
    static int32_t PAD;

    rt::Ref<ClickableHandler> clickables;

    explicit ClickableWindow(rt::Ref<Container> container, rt::Ref<renderer::Point2D> size = nullptr,
                             display::Displayable* displayable = nullptr, bool modal = true, bool darken = true,
                             bool animate = true, double halign = 0.5, double valign = 0.5,
                             rt::Ref<ClickableList> list = nullptr);

    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    void down(event::Event* e) override;
    void up(event::Event* e) override;
    void move(event::Event* e) override;
    void close() override;

    // Whether a point in window pixels lies on the window or within PAD of it.
    virtual bool inBounds(double x, double y);
    void onEmptySelect() override {}
    void onCancel() override;
    bool canSelect(Clickable* clickable) override;

    void addClickable(const rt::Ref<Clickable>& clickable);
    // Puts another handler (a new empty one when null) in place and returns the old one;
    // neither is switched on or off here.
    rt::Ref<ClickableHandler> swapClickables(const rt::Ref<Container>& container,
                                             rt::Ref<ClickableHandler> handler = nullptr);
};

}  // namespace quonda::ui
