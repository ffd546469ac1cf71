#pragma once

#include <cstdint>

#include "quonda/controls/IControls.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/ui/Clickable.h"
#include "quonda/ui/ClickableList.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::event {
class Event;
}

namespace quonda::ui {

class Container;
class Listener;

// The focus engine of a window: it keeps the selection among its elements, turns one
// player's actions into directional moves, presses and clicks, and calls its owner back for
// cancel, empty select and the click permission. While active it swallows every action of
// its controls at its priority, so only the newest window of a player hears that player.
// Pointer events come from the owner through down, up and move.
class ClickableHandler : public rt::RefObj {
    RT_CLASS(ClickableHandler)
public:
    // The reference count's release stays reachable beside the action listener's.
    using rt::RefObj::release;

    static constexpr const char* CHANGE_CLICKABLE = "change_clickable";
    // Above every window's own listeners.
    static constexpr int32_t LOCK_PRIORITY = 100;
    static constexpr int32_t CATCH_PRIORITY = 1000;

    // One action name left alone (neither handled nor swallowed), or null.
    rt::Dynamic ignoreInput;
    rt::Ref<ClickableList> clickables;
    rt::Ref<controls::IControls> controls;
    // Listener priority while active; below 0 inactive.
    int32_t priority = -1;
    // function (dx, dy) -> Bool, or null: a move goes ahead only when it returns true.
    rt::Dynamic onMoveSelection;
    display::InterfaceRef<Listener> listener;
    // Select, alternate, cancel and pause act when the action goes down rather than up.
    bool autoAdvance = false;
    bool canSkip = false;
    // Set by every selection change, cleared when select or alternate goes down: a select
    // only clicks the element that was selected when its key went down.
    bool selectedChange = false;
    // function (String) -> String applied to the action of "press" and "release".
    rt::Dynamic mapKey;
    rt::Ref<Clickable> pressed;
    rt::Ref<Clickable> selected;
    int32_t sel_x = 0;
    int32_t sel_y = 0;
    bool emptyMouseSelect = true;

    // An action name that works as "select" (the game makes it "jump"), or null.
    static rt::Dynamic ALT_SELECT;
    // True while a click from the alternate action is being delivered.
    static bool ALTERNATE;
    static rt::Dynamic globalOnSelect;
    static rt::Dynamic globalOnMove;
    static rt::Dynamic globalOnCancel;
    // Every active handler, in the order of activation.
    static rt::Ref<rt::ArrayObj>& active();

    ClickableHandler(const rt::Ref<Container>& container, const display::InterfaceRef<Listener>& listener,
                     rt::Ref<ClickableList> clickables = nullptr);

    void init(int32_t priority, int32_t dir = 1);
    void lock();
    void destroy();
    rt::Dynamic iterator();
    void addClickable(const rt::Ref<Clickable>& clickable);
    void doClick(bool alt);
    void moveSelection(int32_t dx, int32_t dy, bool sound = true);
    void tap(event::Event* e);
    void press(event::Event* e);
    void release(event::Event* e);
    void checkSelect(const rt::Dynamic& action);
    void key(event::Event* e);
    void changeSelected();
    bool setSelected(const rt::Ref<Clickable>& clickable, bool fromPointer = false);
    void setSelectedPoint(double x, double y, bool fromPointer = false);
    rt::Ref<Clickable> getSelected() { return selected; }
    rt::Ref<Clickable> getClickable(double x, double y);
    bool down(event::Event* e);
    void up(event::Event* e);
    void move(event::Event* e);
    void reset(event::Event* e);

    static rt::Ref<ClickableHandler> getActive(const rt::Ref<controls::IControls>& controls);
    static void modal(event::Event* e);
    static void waitForSelect(event::Event* e);
    static void waitForAltSelect(event::Event* e);
    static void waitForCancel(event::Event* e);
    // The one function value of a static listener above (what scripts read as the member of
    // its name), so that a removal finds what was added.
    static const rt::Dynamic& listenerOf(void (*fn)(event::Event*));

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    // Whether the controls are the keyboard scheme or the adaptive front, which also hear
    // the paging keys of the application.
    bool hearsKeys();
    rt::Dynamic mappedAction(event::Event* e);
    void removeActive();
    // Inactive: its listeners on the controls and the application removed.
    void stopListening();
};

}  // namespace quonda::ui
