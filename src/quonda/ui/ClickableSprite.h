#pragma once

#include "quonda/controls/IControls.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/renderer/Point2D.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/Listener.h"
#include "runtime/Class.h"

namespace quonda::ui {

class Container;

// A focusable menu that is not a window: while it is on a stage it raises its player's
// priority, runs its focus handler at the raised value and swallows the pointer, so what
// was opened before it stops hearing that player. Menus embedded in screens derive from it.
class ClickableSprite : public lerp::LerpSprite, public Listener {
    RT_CLASS(ClickableSprite)
public:
    rt::Ref<ClickableHandler> clickables;
    rt::Ref<controls::IControls> controls;
    // Hears the pointer: the keyboard scheme or the adaptive front, not a pad.
    bool mouse = false;
    // Hit area in local units for presses outside the menu; null: none are detected.
    rt::Ref<renderer::Point2D> size;

    explicit ClickableSprite(const rt::Ref<Container>& container);

    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    bool inBounds(double x, double y);
    void down(event::Event* e);
    void up(event::Event* e);
    void move(event::Event* e);
    void addClickable(const rt::Ref<Clickable>& clickable);
    void onEmptySelect() override {}
    void onCancel() override {}
    bool canSelect(Clickable* clickable) override;
    rt::Ref<ClickableHandler> swapClickables(const rt::Ref<Container>& container,
                                             rt::Ref<ClickableHandler> handler = nullptr);
};

}  // namespace quonda::ui
