/*
 * Starts a game from a small set of XML definitions and connects its player to a screen, controls
 * and a HUD. SetUp builds the chain in order of need: game state, player, key bindings, controls,
 * screen. The HUD comes later, from hud(), which must run before the helpers that read gui, such
 * as counter(), carry() and selected(). The scripts of the "tool" action count their own runs in
 * the HUD's params, and counter() reads those numbers back.
 */
#pragma once

// A running game with one player in the area "meadow", a game screen for that player with
// real controls (bindings can be set per test) and the player's HUD on the stage.

#include "platform/Xml.h"
#include "quonda/common/Settings.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/Controls.h"
#include "quonda/controls/KeyboardKey.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/eventscript/XmlPath.h"
#include "runtime/Reflect.h"
#include "tests/game/GameRootFixture.h"
#include "ui/GUI.h"
#include "ui/GameScreen.h"
#include "ui/MyController.h"
#include "ui/Selection.h"
#include "world/items/Inventory.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"

namespace hudtest {

class HudTest : public gameroottest::GameRootTest {
protected:
    // The ids tie the definitions together: the campaign names the area and the hero, "pick" uses
    // the action "tool", and "key" uses "open", which has no scripts. "rock" and "suit" have no
    // action. The scripts of "tool" each add one to a counter of their own, and opening the
    // inventory sets jumpStrength to 7, so a test can tell from plain values which of them ran.
    std::string data() const override {
        return R"(<title id="default"/><campaign id="story" area="meadow" player="hero"/>)"
               R"(<area id="meadow" width="16" height="16" depth="8"/>)"
               R"(<material id="stone" texture="s"/>)"
               R"(<character id="hero" player="true" fall_damage="5"><inventory width="5" height="2"/><onFall/>)"
               R"(<openInventory><script>this.jumpStrength = 7</script></openInventory></character>)"
               R"(<action id="tool" accessStructures="none">)"
               R"(<onActivate>gui.params.on = gui.params.on + 1</onActivate>)"
               R"(<onDeactivate>gui.params.off = gui.params.off + 1</onDeactivate>)"
               R"(<onPress><script>gui.params.press = gui.params.press + 1</script></onPress>)"
               R"(<onSelect><script>gui.params.select = gui.params.select + 1</script></onSelect>)"
               R"(<onRelease><script>gui.params.release = gui.params.release + 1</script></onRelease>)"
               R"(</action>)"
               R"(<action id="open"/>)"
               R"(<quest id="first"/><quest id="second"/>)"
               R"(<item id="pick" action="tool"/><item id="rock"/><item id="key" action="open"/><item id="suit"/>)";
    }

    void SetUp() override {
        GameRootTest::SetUp();
        state = game(1, 1);
        root->startGame(rt::Dynamic(state), controls(1));
        // Read from the state only after startGame has been given it and the controls.
        player = state->players->items[0].asRef<world::Player>();
        bindings = rt::make<quonda::common::mutable_::Mutable>();
        table = rt::make<quonda::controls::ControlSettings>();
        // The table goes into bindings before the controls are built on it. Both stay in fields so
        // that a test can change a binding later.
        bindings->set(rt::Dynamic(table));
        input = rt::make<quonda::controls::Controls>(bindings, ui::MyController::actions());
        screen = rt::make<ui::GameScreen>(rt::Dynamic(player->area), rt::Dynamic(player), rt::Dynamic(input), 0);
        screen->resize(820, 720);
    }
    // The null checks let this run after a SetUp that stopped halfway. The screen leaves the root
    // and the HUD is removed while the application still exists, and the references to the game
    // are dropped before the base fixture takes it down.
    void TearDown() override {
        if (screen) screen->destroyScreen(rt::Dynamic(quonda::app::Application::getInstance()->root));
        if (gui && gui->parent) gui->remove();
        gui = nullptr;
        screen = nullptr;
        input = nullptr;
        player = nullptr;
        state = nullptr;
        GameRootTest::TearDown();
    }

    // The HUD the player's screen made; with onStage the screen goes on the stage, which
    // starts the HUD.
    ui::GUI& hud(bool onStage = true) {
        gui = rt::Ref<ui::GUI>(screen->gui.as<ui::GUI>());
        // A HUD the screen already has is reused. Otherwise one is made and also stored in the
        // screen, so that the screen and the test work on the same object.
        if (!gui) {
            gui = rt::make<ui::GUI>(player, screen);
            screen->gui = rt::Dynamic(gui);
            screen->addDisplay(rt::Dynamic(gui), 1);
        }
        // The scripts read the old value before adding one, so the counters must exist as numbers
        // before anything runs. Calling hud() again sets them back to 0.
        for (const char* counter : {"on", "off", "press", "select", "release"})
            rt::writeMember(rt::Dynamic(gui->params), counter, rt::Dynamic(0), true);
        if (onStage) showScreen();
        return *gui;
    }
    void showScreen() { screen->initScreen(rt::Dynamic(quonda::app::Application::getInstance()->root)); }
    // Needs hud() first, since gui is null until then.
    int counter(const char* name) const { return rt::toInt(rt::readMember(rt::Dynamic(gui->params), name, true)); }

    world::Inventory& inventory() { return *player->inventory.as<world::Inventory>(); }
    // Puts count items of the definition into tool slot i (id null: empties it).
    void slot(int32_t i, const char* id, int32_t count = 1) {
        // Edits the stack that lies in the inventory instead of putting in a new one. The hero's
        // inventory is 5 wide, so i runs from 0 to 4 in row 0.
        rt::Ref<world::Item> item = inventory().getItem(i, 0);
        if (!id) {
            item->clear();
            return;
        }
        item->set_info(itemInfo(id));
        item->set_count(count);
    }
    // One item of the definition on the HUD's cursor.
    void carry(const char* id) {
        // The cursor item belongs to the HUD, so hud() has to come first.
        gui->cursorItem->set_info(itemInfo(id));
        gui->cursorItem->set_count(1);
    }
    // Gives null when the id is unknown or names something other than an item definition, because
    // the cast then yields null.
    static rt::Ref<world::ItemInfo> itemInfo(const char* id) {
        return rt::Ref<world::ItemInfo>(
            dynamic_cast<world::ItemInfo*>(world::BaseInfo::get(rt::String("item"), rt::String(id)).get()));
    }
    int32_t selected() const { return rt::toInt(gui->selected_tool->get()); }

    // An event of the given type that carries the action's id as its object.
    static rt::Dynamic actionEvent(const char* type, const char* action) {
        return rt::Dynamic(rt::make<quonda::event::ObjectEvent>(rt::String(type), rt::Dynamic(rt::String(action))));
    }
    static rt::Ref<quonda::eventscript::IXml> view(const std::string& text) {
        return rt::make<quonda::eventscript::XmlPath>(platform::Xml::parse(text)->firstElement(),
                                                      rt::String("data/core/"));
    }

    rt::Ref<world::GameState> state;
    rt::Ref<world::Player> player;
    // Holds table, and the controls are built on this holder and not on the table itself.
    rt::Ref<quonda::common::mutable_::Mutable> bindings;
    rt::Ref<quonda::controls::ControlSettings> table;
    rt::Ref<quonda::controls::Controls> input;
    rt::Ref<ui::GameScreen> screen;
    rt::Ref<ui::GUI> gui;
};

}  // namespace hudtest
