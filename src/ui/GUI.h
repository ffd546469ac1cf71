#pragma once

#include <cstdint>
#include <vector>

#include "quonda/lerp/LerpSprite.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/StringMap.h"
#include "world/objects/PlayerController.h"

namespace quonda::common::mutable_ {
class Mutable;
}
namespace quonda::controls {
class IControls;
}
namespace quonda::display {
class Point2D;
}
namespace quonda::event {
class Event;
}
namespace quonda::renderer {
class Color;
class Point;
}  // namespace quonda::renderer
namespace script {
class Locals;
}
namespace world {
class Action;
class BaseObject;
class Inventory;
class Item;
class Object;
}  // namespace world

namespace ui {

class GameScreen;
class ItemPopup;
class QuestList;
class Selection;

// One local player's HUD and controller: the tool bar with its highlight and key hints, the
// suit bag, the help icon, the key tooltips, the quest cards, the notices and the item
// carried on the cursor; it turns the player's actions into tool actions and presses on
// structures, and each game frame it applies the look, lets the world's player controller
// move the character (water, falls, ladders, walking, jumping, flight) with the state it
// keeps here, and runs the held presses and what the player points at.
class GUI : public quonda::lerp::LerpSprite {
    RT_CLASS(GUI)
public:
    // Falls below this height deal no damage.
    static constexpr double MIN_FALL_DAMAGE = world::PlayerController::MIN_FALL_DAMAGE;
    // How hard the cursor item is thrown.
    static constexpr double THROW_POWER = 0.3;
    // Scratch values of the pointer handlers and of the frame step.
    static rt::Ref<quonda::display::Point2D>& point();
    static rt::Ref<quonda::renderer::Point>& point_();

    rt::Ref<world::Object> object;
    rt::Ref<quonda::controls::IControls> controls;
    bool locked = false;
    rt::Ref<rt::AnonObj> params;
    rt::Ref<GameScreen> container;
    rt::Ref<world::Item> cursorItem;
    rt::Dynamic cursor;
    rt::Ref<quonda::common::mutable_::Mutable> selected_tool;
    rt::Ref<quonda::lerp::LerpSprite> tools;
    rt::Ref<quonda::lerp::LerpSprite> tool_selection;
    rt::Ref<rt::StringMap> vars;
    rt::Ref<script::Locals> locals;
    rt::Ref<Selection> selection;
    rt::Ref<quonda::lerp::LerpSprite> help;
    double pan = 0;
    double tilt = 0;
    double target_pan = 0;
    double target_tilt = 0;
    rt::Ref<QuestList> quests;
    rt::Ref<quonda::display::DisplayObjectContainer> notifications;
    rt::Ref<quonda::display::DisplayObjectContainer> left;
    rt::Ref<quonda::display::DisplayObjectContainer> right;
    rt::Dynamic bag;
    // The mark in the middle of the view where the tools aim: the data's "hud_aim" tile,
    // null when the data has none. Shown while the player's input is live.
    rt::Ref<quonda::display::DisplayObject> aimMark;
    rt::Ref<world::Object> eye;
    // What the character's motion keeps from frame to frame; scripts see its members as the
    // HUD's own fields (z_ground, last_z, allowClimb, moveFrames, flight_sfx).
    world::PlayerController::State motionState;
    double rotatePower = 0;
    double structure_distance = 2;
    rt::Ref<world::BaseObject> pressObject;
    rt::Ref<world::Action> pressAction;
    rt::Ref<world::Action> altPressAction;
    rt::Ref<world::BaseObject> altPressObject;
    rt::Ref<rt::ArrayObj> tooltips;
    double lastWheel = 0;
    rt::Ref<rt::ArrayObj> windows;
    rt::Dynamic pause_window;
    rt::Dynamic low_hp;
    // Set while this player's low-health alarm is on, whether or not its sound channel has
    // arrived (a data set without the sound hands none): the music peak follows the flags,
    // never the channel.
    bool alarmOn = false;
    // Set while the held tool's action is activated by init, so a second init does not
    // activate it again against one deactivation.
    bool activated = false;
    rt::Dynamic warningPopup;
    rt::Dynamic lastTool;
    // Whether this HUD has put a tool into the hand yet: the hand of a loaded or new
    // character holds its model's own default until the HUD's first choice, even when the
    // held item has no model (lastTool null).
    bool toolChosen = false;
    rt::Ref<quonda::renderer::Color> toolTint;
    bool hidingTool = false;
    double lookFrames = 0;

    GUI(const rt::Ref<world::Object>& object, const rt::Ref<GameScreen>& container,
        const rt::Ref<world::Object>& eye = nullptr);
    ~GUI() override;

    // ---- structure (GUI.cpp) ----
    void init(quonda::event::Event* e) override;
    void destroy(quonda::event::Event* e) override;
    void resize();
    // The steps of the constructor, in their order.
    void takeOverCharacter();
    void startLookAtBody();
    void makeScriptScope();
    void makeToolRow();
    void addToolSlots(world::Inventory& inventory);
    void addAimMark();
    void placeAimMark();
    void showAimMark();
    bool isStatic() override { return false; }

    // ---- tool bar and tooltips (GUITools.cpp) ----
    void updateHelp();
    rt::Dynamic getTool(int32_t index);
    double getToolX(int32_t index);
    void setSelectedTool(const rt::Dynamic& e);
    void previousTool(bool wrap = false);
    void nextTool(bool wrap = false);
    void setTooltip(int32_t index, const rt::String& action, const rt::Ref<quonda::common::mutable_::Mutable>& text,
                    double x, double y, const rt::Ref<quonda::display::DisplayObjectContainer>& parent, int32_t align);
    void setTooltips(const rt::Ref<quonda::common::mutable_::Mutable>& a,
                     const rt::Ref<quonda::common::mutable_::Mutable>& b,
                     const rt::Ref<quonda::common::mutable_::Mutable>& c,
                     const rt::Ref<quonda::common::mutable_::Mutable>& d,
                     const rt::Ref<quonda::common::mutable_::Mutable>& e);
    void updateTooltips();

    // ---- player actions (GUIActions.cpp) ----
    void openInventory();
    void releasePress(const rt::Ref<world::Item>& tool = nullptr, bool select = false);
    void releaseAltPress(const rt::Ref<world::Item>& tool = nullptr, bool select = false);
    void selection_changed1(const rt::Dynamic& e);
    void selection_changed2(const rt::Dynamic& e);
    void area_changed(const rt::Dynamic& e);
    void wheel(const rt::Dynamic& e);
    void onKey(const rt::Dynamic& e);
    void addWindow(const rt::Dynamic& w);
    void removeWindow(const rt::Dynamic& e);
    bool accessStructure(int32_t mask, const rt::Ref<world::BaseObject>& structure = nullptr);
    void onPress(const rt::Dynamic& e);
    void pauseMenu();
    void onRelease(const rt::Dynamic& e);

    // ---- notices (GUINotices.cpp) ----
    void onDisconnect(const rt::Dynamic& e);
    void collect_item(const rt::Dynamic& e);
    void add_quest(const rt::Dynamic& e);
    void addQuest(const rt::Dynamic& quest);
    void rem_quest(const rt::Dynamic& e);
    void setLowHP(const rt::Dynamic& channel);
    void updateHealth(const rt::Dynamic& e);
    void onWarning(const rt::Dynamic& e);
    void showWarning(const rt::Ref<quonda::common::mutable_::Mutable>& text);
    void notification(const rt::Dynamic& e);

    // ---- selection and the held tool (GUISelection.cpp) ----
    rt::Ref<world::Item> getSelectedItem();
    rt::Ref<world::Action> getSelectedAction();
    void setTool();
    void updateTool();
    void updateSelection();
    rt::Dynamic evaluate(const rt::String& expression);
    rt::String parseString_(const rt::Dynamic& value);
    bool notSelf(const rt::Dynamic& o);
    void updateSelection_();
    void changeClickable(const rt::Dynamic& e);
    static rt::Dynamic makeAltSelect(const rt::Dynamic& e);

    // ---- look angles (GUILook.cpp) ----
    void changeRotation(const rt::Dynamic& e);
    void changeEyeRotation(const rt::Dynamic& e);
    void look(double dx, double dy);
    void mouseMove(const rt::Dynamic& e);
    void cursorMove(const rt::Dynamic& e);
    // The smoothing of the frame step and the look keys.
    void smoothLook();
    void keyLook(double dt);

    // ---- the frame step (GUIFrame.cpp) ----
    bool canCollect(const rt::Dynamic& p);
    bool isLadder(int32_t x, int32_t y, int32_t z, int32_t dx, int32_t dy, int32_t flag);
    void advanceFrame(double dt) override;

    // Whether input counts: not locked, the game running at a speed above 0.
    bool isLive() const;
    // The listeners of the held tool follow it.
    void listenToTool(const rt::Ref<world::Item>& tool, bool listen);
    // The item in slot i of the tool row, or null.
    rt::Ref<world::Item> slotItem(int32_t i) const;

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    // The steps of advanceFrame of the HUD's own (GUIFrame.cpp); the character's motion
    // is the controller's.
    bool beginFrameStep(double dt);
    void stepLook(double dt);
    void stepViewTint();
    void releasePressesWhenBlocked(bool blocked);
    void stepHeadBob(double bob);
    void stepHeldPresses(double dt);

    // The area the screen shows, or null.
    rt::Dynamic screenArea() const;
    // The screen the character's events run on.
    rt::Dynamic eventScreen() const;
    // A function in the character's script variables, or null.
    rt::Dynamic hook(const char* name) const;
    void subscribe(bool on);
    // The release steps of both presses, shared by the releases and the selection update.
    void endPress(bool alt, const rt::Ref<world::Item>& tool, bool select);
    // Stops this player's alarm and its sound; the music comes back once no alarm is on.
    void endAlarm();
    // The item filter of the pick-up and the structure ray's filter, bound to this HUD on
    // first use: bound afresh, each frame step allocated two function values.
    const rt::Dynamic& canCollectFilter();
    const rt::Dynamic& notSelfFilter();

    rt::Dynamic canCollectFilter_, notSelfFilter_;
    // Moves the character with the state of this HUD.
    world::PlayerController motion{motionState};
    // Puts a new pick-up notice on the first free line beside the aim mark.
    void placePickup(ItemPopup& notice);
    // The pick-up notices that may still be on the screen.
    std::vector<rt::Ref<ItemPopup>> pickups;
};

}  // namespace ui
