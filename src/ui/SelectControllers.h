#pragma once

#include <cstdint>

#include "quonda/ui/ClickableWindow.h"
#include "runtime/ArrayObj.h"

namespace quonda::ui {
class Tooltip;
}
namespace quonda::common::mutable_ {
class Mutable;
}

namespace ui {

// The join window of a local game: every device (the keyboard with the mouse, or one pad)
// claims a player slot by releasing "select", "jump" or "help", which opens that player's
// panel in a quarter of the window. A hint marks the quarter the next player takes, a line
// at the bottom counts the players and says how to begin and how to go back, and the
// window hides the screen it opened over (the title's logo and buttons) while it is up.
class SelectControllers : public quonda::ui::ClickableWindow {
    RT_CLASS(SelectControllers)
public:
    static constexpr int32_t MAX_PLAYERS = 4;

    // The players' panels in join order; the creator's own list, appended to here.
    rt::Ref<rt::ArrayObj> containers;
    rt::Dynamic addContainer;  // function (panel), run after each join
    rt::Dynamic onCancelFunc;  // function (), run when the players confirm cancelling
    rt::Ref<quonda::ui::Tooltip> tooltip;
    rt::Ref<quonda::ui::Tooltip> status;

    SelectControllers(rt::Ref<quonda::ui::Container> container, rt::Ref<rt::ArrayObj> containers,
                      rt::Dynamic addContainer, rt::Dynamic onCancelFunc);

    void init(quonda::event::Event* e) override;
    void destroy(quonda::event::Event* e) override;
    void onResize(quonda::event::Event* e) override;
    void onCancel() override;
    bool inBounds(double, double) override { return true; }
    bool canSelect(quonda::ui::Clickable*) override { return true; }

    // Listener of the adaptive front's "release": a device joins.
    void onInput(const rt::Dynamic& event);
    // Pointer presses count as keyboard-and-mouse input.
    void onMouseDown(const rt::Dynamic& event);

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    void listen(bool on);
    // The backdrop at the container's size and the count of joined players.
    void showScreen();
    rt::Ref<quonda::common::mutable_::Mutable> statusText;
    rt::Dynamic inputListener, mouseListener;
    rt::Ref<quonda::event::EventDispatcher> heardFront;
};

}  // namespace ui
