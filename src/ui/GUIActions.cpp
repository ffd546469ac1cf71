// The player's actions: presses on structures and with the held tool, throwing the cursor
// item, the inventory, pause, help and history, tool keys and the wheel, and the windows
// opened in the HUD.

#include <algorithm>
#include <limits>

#include "platform/System.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/app/Application.h"
#include "quonda/common/Data.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/ControlSettings.h"
#include "quonda/controls/IControls.h"
#include "quonda/event/Event.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/renderer/Point.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/ClickableWindow.h"
#include "runtime/ClassInfo.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Locals.h"
#include "ui/GUI.h"
#include "ui/GUISupport.h"
#include "ui/GameScreen.h"
#include "ui/PauseWindow.h"
#include "ui/Selection.h"
#include "world/area/Area.h"
#include "world/info/BaseObjectInfo.h"
#include "world/info/XmlRead.h"
#include "world/items/Action.h"
#include "world/items/Inventory.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/objects/Object.h"
#include "world/state/GameState.h"

namespace ui {

namespace {

// A null string stands for both an event that is no ObjectEvent and one that carries no object, so
// callers have one case to test before they look into the text.
rt::String actionOfAct(const rt::Dynamic& e) {
    auto* event = e.as<quonda::event::ObjectEvent>();
    if (!event || event->object.isNull()) return rt::String();
    return rt::toText(event->object);
}

// The null test comes first, so an event without an action matches no name and falls through every
// branch of the handlers below.
bool isAct(const rt::String& action, const char* name) {
    return !action.isNull() && action == rt::String(name);
}

bool isClickableWindowAct(const rt::Dynamic& w) {
    return w.as<quonda::ui::ClickableWindow>() != nullptr;
}

// The focus handler of the newest HUD window, or null. By name: a script may add any window
// that has clickables.
quonda::ui::ClickableHandler* newestHandlerAct(const rt::ArrayObj* windows) {
    // addWindow appends, so the last entry is the newest window. The result is a plain pointer:
    // callers wrap it in a Ref before they call into it, because that call may close the window
    // and drop its handler.
    if (!windows || windows->items.empty()) return nullptr;
    return rt::readMember(windows->items.back(), "clickables", true).as<quonda::ui::ClickableHandler>();
}

// Runs a script hook of the character with (screen, action); true when it consumedAct it.
bool consumedAct(const rt::Dynamic& f, const rt::Dynamic& screen, const rt::String& action) {
    // Only a boolean true consumes the action. A hook that returns nothing, or a number such as 1,
    // lets the built-in handling go on.
    if (f.isNull()) return false;
    const rt::Dynamic r = rt::call(f, {screen, action.isNull() ? rt::Dynamic() : rt::Dynamic(action)});
    return r.isBool() && r.asBool();
}

// Dispatches an ObjectEvent of that type carrying o; true when a listener cancelled it.
bool announceAct(quonda::event::EventDispatcher* on, const char* type, const rt::Dynamic& o) {
    // Without a dispatcher the answer is false, the same as an event nobody cancelled, so the
    // caller carries on.
    if (!on) return false;
    auto event = rt::make<quonda::event::ObjectEvent>(rt::String(type), o);
    on->dispatchEvent(event.get());
    return event->isCancelled();
}

}  // namespace

// Decides whether a press goes to the structure or to the held tool. mask is a bit: 1 for select,
// 2 for alternate. The structure's info and the held action must both carry it; with no held
// action the structure alone decides. For access 3 and accessStructures 1, select reaches the
// structure, while alternate fails the last test and goes to the tool.
bool GUI::accessStructure(int32_t mask, const rt::Ref<world::BaseObject>& structure) {
    rt::Ref<world::BaseObject> s = structure;
    if (!s && selection) s = rt::Ref<world::BaseObject>(selection->object.as<world::BaseObject>());
    if (!s || !s->info || (s->info->access & mask) == 0) return false;
    rt::Ref<world::Action> action = getSelectedAction();
    return !action || (action->accessStructures & mask) != 0;
}

// Ends whatever press is open on one of the two buttons, the tool's action first and then the
// structure. With both fields null it does nothing, so callers need not check whether a press is
// open.
void GUI::endPress(bool alt, const rt::Ref<world::Item>& tool, bool select) {
    // The releases run tool, structure and listener code that may drop the last outside reference
    // to this HUD; the fields are still used afterwards.
    rt::Ref<GUI> keep(this);
    rt::Ref<world::Action>& actionField = alt ? altPressAction : pressAction;
    rt::Ref<world::BaseObject>& objectField = alt ? altPressObject : pressObject;
    if (rt::Ref<world::Action> a = actionField) {
        // Cleared before the call, with the action held in a local: if onRelease leads back into a
        // release, that one finds null and the action is not released twice.
        actionField = nullptr;
        // A given tool wins over the current selection, so a caller can end the press on an item
        // that is no longer the selected one.
        const rt::Ref<world::Item> item = tool ? tool : getSelectedItem();
        if (alt)
            a->onAltRelease(rt::Dynamic(container), rt::Dynamic(item), rt::Dynamic(selection), rt::Dynamic(eye), select,
                            vars);
        else
            a->onRelease(rt::Dynamic(container), rt::Dynamic(item), rt::Dynamic(selection), rt::Dynamic(eye), select,
                         vars);
    }
    // Read only now, after the action's release, so a structure press which that release already
    // ended is not ended again.
    if (rt::Ref<world::BaseObject> s = objectField) {
        objectField = nullptr;
        // The result is dropped on purpose of the flow: a listener hears of the release but cannot
        // stop it by cancelling.
        announceAct(object.get(), alt ? "alt_release_object" : "release_object", rt::Dynamic(s));
        if (alt)
            s->onAltRelease(rt::Dynamic(container), eye, select);
        else
            s->onRelease(rt::Dynamic(container), eye, select);
    }
}

void GUI::releasePress(const rt::Ref<world::Item>& tool, bool select) {
    endPress(false, tool, select);
}

void GUI::releaseAltPress(const rt::Ref<world::Item>& tool, bool select) {
    endPress(true, tool, select);
}

// Starts a press and records it in pressObject or pressAction, or in their alt twins, where
// stepHeldPresses and endPress find it later. Each branch releases the old press first, so one
// button holds a structure or an action, not both.
void GUI::onPress(const rt::Dynamic& e) {
    rt::Ref<GUI> keep(this);
    if (!isLive()) return;
    const rt::String action = actionOfAct(e);
    // The script hook runs before the null test, so it also sees events without an action, as
    // null.
    if (consumedAct(hook("onPress"), rt::Dynamic(container), action)) return;
    if (action.isNull()) return;
    const rt::Ref<world::Item> item = getSelectedItem();
    if (isAct(action, "select")) {
        // The structure comes before the tool. Called without an argument, accessStructure returns
        // true only when the selection holds a BaseObject, which is why selection is read below
        // without a test.
        if (accessStructure(1)) {
            releasePress();
            pressObject = rt::Ref<world::BaseObject>(selection->object.as<world::BaseObject>());
            // A press_object listener may end the press and clear pressObject; the local keeps the
            // structure for the onPress that follows.
            rt::Ref<world::BaseObject> s = pressObject;
            announceAct(object.get(), "press_object", rt::Dynamic(s));
            if (s) s->onPress(rt::Dynamic(container), eye);
        } else if (!cursorItem || !cursorItem->info_) {
            // Reached only with an empty cursor. A carried item blocks the tool's press, since
            // letting go of select throws that item instead.
            releasePress();
            if (rt::Ref<world::Action> a = getSelectedAction()) {
                // Stored before the call, so that code run by onPress can already end this press
                // through releasePress.
                pressAction = a;
                a->onPress(rt::Dynamic(container), rt::Dynamic(item), rt::Dynamic(selection), rt::Dynamic(eye), vars);
            }
        }
    } else if (isAct(action, "alternate")) {
        // Unlike select, alternate does not look at the cursor item: the tool's second action
        // works while something is carried.
        if (accessStructure(2)) {
            releaseAltPress();
            altPressObject = rt::Ref<world::BaseObject>(selection->object.as<world::BaseObject>());
            rt::Ref<world::BaseObject> s = altPressObject;
            announceAct(object.get(), "alt_press_object", rt::Dynamic(s));
            if (s) s->onAltPress(rt::Dynamic(container), eye);
        } else {
            releaseAltPress();
            if (rt::Ref<world::Action> a = getSelectedAction()) {
                altPressAction = a;
                a->onAltPress(rt::Dynamic(container), rt::Dynamic(item), rt::Dynamic(selection), rt::Dynamic(eye),
                              vars);
            }
        }
    } else if (isAct(action, "rotate_left") || isAct(action, "rotate_right")) {
        if (rt::Ref<world::Action> a = getSelectedAction())
            a->onRotate(rt::Dynamic(container), rt::Dynamic(item), rt::Dynamic(selection), rt::Dynamic(eye),
                        isAct(action, "rotate_right"), vars);
    } else if (isAct(action, "cancel")) {
        if (quonda::ui::ClickableHandler* h = newestHandlerAct(windows.get())) {
            rt::Ref<quonda::ui::ClickableHandler> hold(h);
            // The local owns the made event for as long as the handler works with the plain
            // pointer taken from it.
            const rt::Dynamic alt = makeAltSelect(e);
            h->press(alt.as<quonda::event::Event>());
        }
    }
}

// Completes a press with select true, which tells the action or structure that the player let go
// of the key; releases forced by a pause, a blocked input or a changed selection pass false.
void GUI::onRelease(const rt::Dynamic& e) {
    rt::Ref<GUI> keep(this);
    const rt::String action = actionOfAct(e);
    // Presses still end while the HUD is locked or the game stands still, or a key let go then
    // would leave its press open. They end with select false, and neither the hook nor the tool
    // keys run.
    if (!isLive()) {
        if (isAct(action, "alternate")) {
            releaseAltPress();
        } else if (isAct(action, "pause")) {
            hud::playSound("cancel");
            pauseMenu();
        } else if (isAct(action, "select")) {
            releasePress();
        }
        return;
    }
    // Tool keys are handled ahead of the hook, so the slot changes even when the hook then
    // consumes the action.
    if (eye && !action.isNull() && action.view().substr(0, 4) == "tool") {
        if (auto* inventory = eye->inventory.as<world::Inventory>(); inventory && selected_tool) {
            const int32_t k = quonda::eventscript::EventHandler::parseInt(rt::String(action.view().substr(4)));
            // Key numbers start at 1 and slots at 0, with the ends clamped. In a row 9 wide,
            // "tool3" gives slot 2, "tool12" gives 8, and "tool0" and "tool1" both give 0.
            const int32_t slot = k - 1 <= 0 ? 0 : std::min(k, inventory->getWidth()) - 1;
            if (auto* d = dynamic_cast<quonda::common::Data*>(selected_tool.get()))
                d->setInt(rt::Dynamic(slot));
            else
                selected_tool->set(rt::Dynamic(slot));
        }
    }
    if (consumedAct(hook("onRelease"), rt::Dynamic(container), action)) return;
    if (action.isNull()) return;
    if (isAct(action, "select")) {
        const bool cursorEmpty = !cursorItem || !cursorItem->info_;
        if (cursorEmpty) {
            // The event goes out only when a structure is pressed. A listener that cancels it ends
            // the handling here, before releasePress, so pressObject stays set until a later
            // release.
            if (pressObject && announceAct(eye.get(), "select_object", rt::Dynamic(pressObject))) return;
        } else if (object->dropItem(rt::Dynamic(cursorItem), THROW_POWER)) {
            hud::playSound("throw");
            // The cursor is emptied only after dropItem reports success; a refused throw leaves
            // the item on the cursor.
            cursorItem->clear();
        }
        // An infinite x is the same value on which stepHeldPresses skips the action's onHold; here
        // it lets the selection's warning explain the failed use.
        if (selection && selection->pos && selection->pos->x == std::numeric_limits<double>::infinity() &&
            selection->warning)
            showWarning(selection->warning);
        releasePress(nullptr, true);
    } else if (isAct(action, "alternate")) {
        if (altPressObject && announceAct(eye.get(), "alternate_object", rt::Dynamic(altPressObject))) return;
        releaseAltPress(nullptr, true);
    } else if (isAct(action, "cancel")) {
        // With a window's handler present, cancel acts as a release on that handler; without one
        // the same key opens the inventory.
        if (quonda::ui::ClickableHandler* h = newestHandlerAct(windows.get())) {
            rt::Ref<quonda::ui::ClickableHandler> hold(h);
            const rt::Dynamic alt = makeAltSelect(e);
            h->release(alt.as<quonda::event::Event>());
        } else {
            hud::playSound("select");
            openInventory();
        }
    } else if (isAct(action, "inventory")) {
        hud::playSound("select");
        openInventory();
    } else if (isAct(action, "pause")) {
        hud::playSound("cancel");
        pauseMenu();
    } else if (isAct(action, "help")) {
        hud::playSound("select");
        if (rt::Ref<quonda::eventscript::IXml> xml = hud::helpDefinition()) {
            rt::Ref<quonda::adv::AdvApp> app = quonda::adv::AdvApp::getInstance();
            if (app) {
                rt::Ref<quonda::eventscript::EventHandler> handler =
                    app->createHandler(rt::Dynamic(container), xml->elements(), rt::Dynamic(), rt::Dynamic(), vars);
                if (handler) handler->start();
            }
        }
    } else if (isAct(action, "history")) {
        if (auto* area = screenArea().as<world::Area>(); area && area->state)
            area->state->runEvent(rt::Dynamic(container), rt::String("showHistory"));
    }
}

void GUI::onKey(const rt::Dynamic& e) {
    rt::Ref<GUI> keep(this);
    if (!isLive()) return;
    const rt::String action = actionOfAct(e);
    if (consumedAct(hook("onKey"), rt::Dynamic(container), action)) return;
    if (isAct(action, "cancel")) {
        quonda::ui::ClickableHandler* h = newestHandlerAct(windows.get());
        // Only a handler that advances by itself reacts to the cancel key here; for others the
        // press and release handlers do the work.
        if (!h || !h->autoAdvance) return;
        rt::Ref<quonda::ui::ClickableHandler> hold(h);
        h->selectedChange = false;
        h->checkSelect(rt::Dynamic(rt::String("select")));
        const rt::Dynamic& swallow =
            quonda::ui::ClickableHandler::listenerOf(&quonda::ui::ClickableHandler::waitForCancel);
        // Removed from the handler's controls before it is added to the HUD's: if both are the
        // same object, the reverse order would take off the listener just added.
        if (h->controls) h->controls->removeEventListener(rt::String("release"), swallow);
        if (controls) controls->addEventListener(rt::String("release"), swallow, 1000);
    } else if (isAct(action, "next_tool")) {
        bool boundPrev = false;
        if (controls) {
            if (rt::Ref<quonda::common::mutable_::Mutable> table = controls->getControls())
                if (auto* settings = table->get().as<quonda::controls::ControlSettings>())
                    boundPrev = !settings->getKey(rt::Dynamic(rt::String("prev_tool"))).isNull();
        }
        // Wrapping is asked for only when prev_tool has no key, because next_tool is then the only
        // one of the two keys that can lead back to earlier slots. Missing controls count as
        // unbound.
        nextTool(!boundPrev);
    } else if (isAct(action, "prev_tool")) {
        previousTool(false);
    }
}

void GUI::wheel(const rt::Dynamic& e) {
    if (!isLive()) return;
    const double now = platform::System::get_time();
    // A dropped tick does not move lastWheel, so a steady stream still gets through: after a step
    // at 5.0, a tick at 5.05 is ignored and one at 5.12 counts.
    if ((controls && controls->currentPriority() > 0) || now < lastWheel + 0.1) return;
    lastWheel = now;
    auto* event = e.as<quonda::event::Event>();
    // By name: scripts may call wheel with any event; TEvent, the controller events and
    // StorageEvent each have an id of their own.
    const double delta = event ? rt::toNumber(rt::readMember(e, "id", true)) : 0;
    // A delta of 0, which is also what a missing event gives, steps forward. Both directions wrap,
    // unlike the prev_tool key.
    if (delta < 0)
        previousTool(true);
    else
        nextTool(true);
}

void GUI::openInventory() {
    // A character whose definition has no openInventory element simply has no inventory screen,
    // and the call does nothing.
    if (!object || !object->info || !world::XmlRead::hasElement(object->info->xml, "openInventory")) return;
    quonda::adv::AdvApp::runEvent(eventScreen(), rt::String("openInventory"), object->info->xml, rt::Dynamic(object),
                                  rt::Dynamic(), object->vars);
}

void GUI::pauseMenu() {
    rt::Ref<GUI> keep(this);
    // A closed menu stays in pause_window but has no stage, so it does not block a new one; a menu
    // still on the stage does.
    if (auto* open = pause_window.as<quonda::display::DisplayObject>(); open && open->stage) return;
    // Both presses end before the menu appears, with select false, so pausing does not complete a
    // use.
    releaseAltPress();
    releasePress();
    pause_window = rt::Dynamic(rt::make<PauseWindow>(rt::Ref<quonda::ui::Container>(container.get())));
    if (container) container->addDisplay(pause_window, 2);
}

void GUI::addWindow(const rt::Dynamic& w) {
    auto* shown = w.as<quonda::display::DisplayObject>();
    if (!shown) return;
    if (!windows) windows = rt::make<rt::ArrayObj>();
    windows->items.push_back(w);
    if (shown->parent) shown->parent->setChildIndex(shown, 0);
    // Keeps the list in step with the stage: a closed window left at its end would go on receiving
    // the cancel key through newestHandlerAct.
    shown->addEventListener(rt::String("removedFromStage"), rt::bindMethod(this, &GUI::removeWindow));
}

void GUI::removeWindow(const rt::Dynamic& e) {
    auto* event = e.as<quonda::event::Event>();
    const rt::Dynamic w = event && isClickableWindowAct(event->source) ? event->source : rt::Dynamic();
    if (w.isNull()) return;
    if (windows) {
        auto& list = windows->items;
        for (auto it = list.begin(); it != list.end(); ++it) {
            // Compared by identity. The loop must stop after the erase, which invalidates the
            // iterator.
            if (it->asObject() == w.asObject()) {
                list.erase(it);
                break;
            }
        }
    }
    if (auto* shown = w.as<quonda::event::EventDispatcher>())
        shown->removeEventListener(rt::String("removedFromStage"), rt::bindMethod(this, &GUI::removeWindow));
}

// Deactivates the action that is selected at the moment of the call, so it has to run while the
// old tool is still in place; selection_changed2 is its counterpart for the new one.
void GUI::selection_changed1(const rt::Dynamic&) {
    rt::Ref<GUI> keep(this);
    if (!accessStructure(2)) releaseAltPress();
    if (!accessStructure(1)) releasePress();
    if (rt::Ref<world::Action> a = getSelectedAction())
        a->onDeactivate(rt::Dynamic(getSelectedItem()), vars, rt::Dynamic(locals));
}

void GUI::selection_changed2(const rt::Dynamic&) {
    rt::Ref<GUI> keep(this);
    // Tested again with the new tool: a press on a structure survives the change only if the new
    // action's accessStructures also has the bit.
    if (!accessStructure(2)) releaseAltPress();
    if (!accessStructure(1)) releasePress();
    if (rt::Ref<world::Action> a = getSelectedAction())
        a->onActivate(rt::Dynamic(getSelectedItem()), vars, rt::Dynamic(locals));
    updateSelection();
}

void GUI::area_changed(const rt::Dynamic&) {
    // Set before the activation below, because onActivate receives these same variables and would
    // otherwise find the former area in them.
    if (vars) vars->set(rt::String("area"), screenArea());
    selection_changed2(rt::Dynamic());
}

}  // namespace ui
