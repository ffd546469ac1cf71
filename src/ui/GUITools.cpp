// The tool bar: slots, stepping through usableTools tools, the highlight, the key tooltips and
// the help icon.

#include <cmath>
#include <string>

#include "quonda/common/Data.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/event/ObjectEvent.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/XKeyframe.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Scratch.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Locals.h"
#include "ui/GUI.h"
#include "ui/GUISupport.h"
#include "ui/GameScreen.h"
#include "ui/KeyTooltip.h"
#include "ui/MyXMLWindow.h"
#include "ui/Selection.h"
#include "world/items/Action.h"
#include "world/items/Inventory.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"
#include "world/objects/Object.h"

namespace ui {

using quonda::common::mutable_::Mutable;

namespace {

// The tooltip slots a script may name: the array grows to the index it stores at, so a
// larger one (or a negative one) is refused rather than allocated.
constexpr int32_t kMaxTooltipSlotsTools = 1024;

// An item whose count has fallen to zero is skipped while stepping, just like an empty slot.
bool usableTools(const world::Item* item) {
    return item && item->info_ && item->count_ > 0;
}

// The tool slots are as many as the inventory is wide. The result -1 means no inventory, which
// callers tell apart from a width of 0 by testing for less than zero.
int32_t slotCountTools(const world::Object* eye) {
    auto* inventory = eye ? eye->inventory.as<world::Inventory>() : nullptr;
    return inventory ? inventory->getWidth() : -1;
}

// m must not be null; previousTool and nextTool check selected_tool before they come here.
void setSlotTools(Mutable* m, int32_t i) {
    if (auto* d = dynamic_cast<quonda::common::Data*>(m))
        d->setInt(rt::Dynamic(i));
    else
        m->set(rt::Dynamic(i));
}

}  // namespace

rt::Dynamic GUI::getTool(int32_t index) {
    const int32_t n = slotCountTools(eye.get());
    if (n < 0) return rt::Dynamic();
    // Past the slots lie the bag and the key hints: such an index is no slot.
    if (index < 0 || index >= n) return rt::Dynamic();
    // The slots are split over two containers, and each slot is every second child. With 9 slots
    // half is 4: index 3 is child 6 on the left, index 4 is child 0 on the right and index 6 is
    // child 4 there.
    const int32_t half = n >> 1;
    if (index >= half) return right ? rt::Dynamic(right->getChildAt(2 * index - 2 * half)) : rt::Dynamic();
    return left ? rt::Dynamic(left->getChildAt(2 * index)) : rt::Dynamic();
}

double GUI::getToolX(int32_t index) {
    auto* d = getTool(index).as<quonda::display::DisplayObject>();
    if (!d) return 0;
    // The slot's x counts from its container, so the container's x is added to give left and right
    // slots one common scale for the highlight.
    return d->get_x() + (d->parent ? d->parent->get_x() : 0);
}

// Hands over from the old tool to the new one. The event carries the old slot number, while
// selected_tool already holds the new one. The old item's listeners and presses go before its
// onDeactivate, so no press outlives the tool it began with.
void GUI::setSelectedTool(const rt::Dynamic& e) {
    rt::Ref<GUI> keep(this);
    if (slotCountTools(eye.get()) < 0) return;
    auto* event = e.as<quonda::event::ObjectEvent>();
    const rt::Ref<world::Item> old = event ? slotItem(rt::toInt(event->object)) : nullptr;
    listenToTool(old, false);
    releaseAltPress(old, false);
    releasePress(old, false);
    if (old && old->info_ && old->info_->action)
        old->info_->action->onDeactivate(rt::Dynamic(old), vars, rt::Dynamic(locals));
    hud::playSound("move");
    const int32_t now = selected_tool ? rt::toInt(selected_tool->get()) : 0;
    if (tool_selection) tool_selection->lerp(rt::make<quonda::lerp::keyframe::XKeyframe>(getToolX(now)), 5);
    const rt::Ref<world::Item> held = getSelectedItem();
    if (rt::Ref<world::Action> action = getSelectedAction())
        action->onActivate(rt::Dynamic(held), vars, rt::Dynamic(locals));
    // Comes after onActivate, so that the selection is made with the new action already active.
    updateSelection();
    // The item is read again instead of using held, because the scripts run above may have changed
    // the slot or its content.
    listenToTool(getSelectedItem(), true);
}

// Searches downwards from the current slot, then, if wrapping, from the last slot down to just
// above the current one. With 8 slots and slot 2 selected it tries 1, 0, then 7 to 3. If no other
// slot is usable, the selection stays.
void GUI::previousTool(bool wrap) {
    const int32_t n = slotCountTools(eye.get());
    if (n < 0 || !selected_tool) return;
    const int32_t current = rt::toInt(selected_tool->get());
    for (int32_t i = current; i >= 1;) {
        --i;
        // The current number may lie past the slots; such places are stepped over until the search
        // is back inside the bar.
        if (i < n && usableTools(slotItem(i).get())) {
            setSlotTools(selected_tool.get(), i);
            return;
        }
    }
    if (!wrap) return;
    for (int32_t i = n;;) {
        --i;
        if (i <= current) return;
        if (usableTools(slotItem(i).get())) {
            setSlotTools(selected_tool.get(), i);
            return;
        }
    }
}

// The mirror of previousTool: with 8 slots and slot 6 selected it tries 7 and then, if wrapping, 0
// to 5.
void GUI::nextTool(bool wrap) {
    const int32_t n = slotCountTools(eye.get());
    if (n < 0 || !selected_tool) return;
    const int32_t current = rt::toInt(selected_tool->get());
    for (int32_t i = current; i < n - 1;) {
        ++i;
        // A negative current number is possible, so places below 0 are stepped over.
        if (i >= 0 && usableTools(slotItem(i).get())) {
            setSlotTools(selected_tool.get(), i);
            return;
        }
    }
    if (!wrap) return;
    for (int32_t i = 0;; ++i) {
        if (current <= i) return;
        if (usableTools(slotItem(i).get())) {
            setSlotTools(selected_tool.get(), i);
            return;
        }
    }
}

// Makes the slot show this key and text. An equal tooltip stays as it is, a different one fades
// out and is replaced, and a null text only removes.
void GUI::setTooltip(int32_t index, const rt::String& action, const rt::Ref<Mutable>& text, double x, double y,
                     const rt::Ref<quonda::display::DisplayObjectContainer>& parent, int32_t align) {
    // Refused before anything changes: a tooltip that no slot holds would never be found
    // again, and every selection update would add another.
    if (index < 0 || index >= kMaxTooltipSlotsTools)
        rt::throwError("GUI.setTooltip: index " + std::to_string(index) + " is outside 0.." +
                       std::to_string(kMaxTooltipSlotsTools - 1));
    rt::Ref<GUI> keep(this);
    if (!tooltips) tooltips = rt::make<rt::ArrayObj>();
    auto& slots = tooltips->items;
    const bool inside = index < static_cast<int32_t>(slots.size());
    if (auto* old = inside ? slots[size_t(index)].as<KeyTooltip>() : nullptr) {
        const bool sameKey = old->key.isNull() ? action.isNull() : (!action.isNull() && old->key == action);
        // Selection updates come here again and again; without this return each would fade out and
        // rebuild a tooltip that has not changed. The texts are compared by content, not by
        // object.
        if (sameKey && rt::toText(rt::Dynamic(old->message)) == rt::toText(rt::Dynamic(text))) return;
        old->lerp(rt::make<quonda::lerp::keyframe::AlphaKeyframe>(0.0), 10,
                  rt::bindMethod(old, &quonda::display::DisplayObject::remove));
        // The slot is emptied at once, although the old tooltip is still fading and removes itself
        // at the end. A later call therefore does not take it for the current one.
        slots[size_t(index)] = rt::Dynamic();
    }
    if (!text) return;
    auto tip = rt::make<KeyTooltip>(container, action, x, y, text, align);
    // The old one's fade may have run scripts that changed the array.
    auto& stored = rt::scratch(tooltips).items;
    // The array grows just far enough: storing at index 4 in an empty array makes 5 places, the
    // first four null.
    if (index >= static_cast<int32_t>(stored.size())) stored.resize(size_t(index) + 1);
    stored[size_t(index)] = rt::Dynamic(tip);
    if (parent) parent->addChild(tip.get());
    tip->show(false);
}

// Slots 0 to 4 belong to these tooltips, so a script that adds its own has to use higher numbers
// or it replaces one of them. A null text clears its slot.
void GUI::setTooltips(const rt::Ref<Mutable>& a, const rt::Ref<Mutable>& b, const rt::Ref<Mutable>& c,
                      const rt::Ref<Mutable>& d, const rt::Ref<Mutable>& e) {
    setTooltip(0, rt::String("select"), a, 64, -40, left, 0);
    setTooltip(1, rt::String("alternate"), b, -70, -40, right, 2);
    setTooltip(2, rt::String("rotate_left"), c, 0, -96, left, 0);
    setTooltip(3, rt::String("rotate_right"), d, -6, -96, right, 2);
    setTooltip(4, rt::String(), e, 0, -176, notifications, 1);
}

void GUI::updateTooltips() {
    const rt::Dynamic f = hook("updateTooltips");
    // The hook is tried before the selection is checked, so it also works while there is no
    // selection.
    if (!f.isNull()) {
        rt::call(f, {rt::Dynamic(rt::Ref<GUI>(this))});
        return;
    }
    rt::checkNotNull(selection.get());
    setTooltips(selection->actionTooltip, selection->altTooltip, selection->rotateTooltip, selection->rotateTooltip,
                selection->centerTooltip);
}

void GUI::updateHelp() {
    // Without an icon made at construction there is nothing to fill.
    if (!help) return;
    rt::Ref<GUI> keep(this);
    // Emptied before the definition is looked up: if that has no icon, the old picture does not
    // stay behind.
    help->removeAll();
    rt::Ref<quonda::eventscript::IXml> xml = hud::helpDefinition();
    const rt::Dynamic icon = hud::firstIcon(xml);
    auto* iconXml = icon.as<quonda::eventscript::IXml>();
    if (!iconXml) return;
    // The callback holds the container, vars and locals as values of its own and does not refer to
    // the HUD. Elements that do not yield a display object are left out.
    const rt::Dynamic build = rt::CapturingFunction::make(
        {rt::Dynamic(help), rt::Dynamic(vars), rt::Dynamic(locals)},
        [](const std::vector<rt::Dynamic>& held, rt::Args a) {
            auto element = rt::argOr(a, 0).asRef<platform::Xml>();
            if (!element) return rt::Dynamic(false);
            auto path = rt::make<quonda::eventscript::XmlPath>(element, rt::argToString(rt::argOr(a, 1)));
            const rt::Dynamic made = MyXMLWindow::getElement(rt::Dynamic(path), held[1], held[2]);
            auto* shown = made.as<quonda::display::DisplayObject>();
            if (auto* target = held[0].as<quonda::display::DisplayObjectContainer>(); shown && target)
                target->addChild(shown);
            return rt::Dynamic(false);
        },
        2);
    quonda::eventscript::EventHandler::handleElements(iconXml->elements(), build, rt::Dynamic(), vars, locals);
    const double size = quonda::eventscript::EventHandler::evalFloatI(iconXml, rt::String("size"), vars, locals);
    // Scales the icon so that its stated size becomes 64: a size of 128 gives 0.5 and 32 gives 2.
    // A size of zero or less leaves the scale alone and avoids dividing by zero.
    if (size > 0) {
        help->set_scaleY(64 / size);
        help->set_scaleX(64 / size);
    }
}

}  // namespace ui
