#pragma once

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "ui/MenuWindow.h"

namespace world {
class GameState;
}

namespace ui {

// The in-game menu of a player: a menu window with its own handling of "save", "load" and
// "quit". It shows the shared option lists (option ids and, in a parallel list, the function
// each runs with the menu's container; null: the menu's own handling of that id), to which
// data appends options, unless its XML names options of its own.
class PauseWindow : public MenuWindow {
    RT_CLASS(PauseWindow)
public:
    static rt::Ref<rt::ArrayObj>& OPTIONS;
    static rt::Ref<rt::ArrayObj>& FUNCTIONS;

    static void addOption(const rt::String& name, const rt::Dynamic& function);
    static void resetOptions();
    // Saves the running game into the slot after its "startSave" event; the list, when given,
    // closes. With ask, a slot that already holds a save is overwritten only after "yes" to
    // the "overwrite" question.
    static void doSave(const rt::Dynamic& container, const rt::Dynamic& list, const rt::String& slot, bool ask = true);

    // xml: an element whose "option" children replace the shared lists, or null.
    PauseWindow(rt::Ref<quonda::ui::Container> container, rt::Dynamic xml = rt::Dynamic(), bool paused = true);

    void onSelect(const rt::Dynamic& option) override;
    // The load list's choice: loads the slot, asking first when the game was last saved 10
    // seconds ago or more. The list stays open; the loaded game replaces the screens.
    void doLoad(const rt::Ref<quonda::ui::Container>& container, const rt::Dynamic& list, const rt::String& slot);
    // Blocks the input of the container and loads the slot for the game's current player
    // screens; a load that fails gives the input back.
    void onLoad(const rt::Ref<quonda::ui::Container>& container, const rt::String& slot);
    // The completion of a load from the pause menu: the game switches on the next frame.
    static void loadState(const rt::Ref<world::GameState>& state, const rt::Ref<rt::ArrayObj>& controls);
    // Back to the title, asking first when the game was last saved 10 seconds ago or more.
    void titleScreen();
    static void toTitleScreen();
};

}  // namespace ui
