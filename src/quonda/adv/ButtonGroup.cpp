/*
 * Turns the children of one XML element into a row of buttons and keeps one index, selected, for
 * the current one. The constructor feeds the children to addButton or to the caller's addElement,
 * then tells the records their starting state and runs onInit. Later, directional and confirm
 * input goes to the current record, while pointer input enters through the functions addButton
 * installs on the buttons and joins the same path in setSelected and onClick. Scripts read the
 * change from the "selected" and "press" flags in a record's vars, set before its selectionChanged
 * runs.
 */
#include "quonda/adv/ButtonGroup.h"

#include <algorithm>

#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/adv/AdvXMLWindow.h"
#include "quonda/adv/AdvXMLWindowParts.h"
#include "quonda/adv/ButtonData.h"
#include "quonda/common/Bounds2D.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/IControls.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Displayable.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/event/TEvent.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/ClickableHandler.h"
#include "quonda/ui/StaticButton.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::adv {

using eventscript::EventHandler;
using eventscript::IXml;
using eventscript::XmlPath;

namespace {

// Start value of the inverted bounds. The first enabled button replaces it as long as its edges
// lie within this range: at x 10 and width 50, min_x falls from 100000 to 10 and max_x rises from
// -100000 to 60.
constexpr double kGroupFar = 100000;

void groupSetFlag(ButtonData& data, const char* name, bool value) {
    if (data.vars) data.vars->set(rt::String(name), rt::Dynamic(value));
}

void groupChanged(ButtonData& data) {
    if (!data.selectionChanged.isNull()) rt::call(data.selectionChanged, rt::Args());
}

}  // namespace

ButtonGroup::ButtonGroup(const rt::Dynamic& container, const rt::Dynamic& addElement, const rt::Ref<IXml>& xml,
                         const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                         const rt::Ref<AdvXMLWindow>& w)
    : Clickable(nullptr, 0, 0), buttons(rt::makeArray()), window(w) {
    rt::checkNotNull(xml.get());
    // Inverted until a button grows it: no pointer hits an empty group.
    bounds = rt::make<common::Bounds2D_Float>();
    bounds->min_x = bounds->min_y = kGroupFar;
    bounds->max_x = bounds->max_y = -kGroupFar;

    const rt::Dynamic each = rt::CapturingFunction::make(
        {rt::Dynamic(this), container, addElement, rt::Dynamic(vars), rt::Dynamic(locals)},
        [](const std::vector<rt::Dynamic>& held, rt::Args a) {
            auto* self = held[0].as<ButtonGroup>();
            auto view = rt::make<XmlPath>(rt::argOr(a, 0).asRef<platform::Xml>(), rt::argToString(rt::argOr(a, 1)));
            auto vars = rt::Ref<rt::StringMap>(held[3].as<rt::StringMap>());
            auto locals = rt::Ref<script::Locals>(held[4].as<script::Locals>());
            // A node that is no element fails here with "Bad node type, expected Element ...".
            if (view->nodeName().view() == "button") {
                self->addButton(held[1], held[2], view, vars, locals);
            } else if (!held[2].isNull()) {
                // Other elements are built only when the caller gave addElement, and only a
                // display object joins the group; it gets no record and does not widen bounds.
                const rt::Dynamic d = rt::call(held[2], {rt::Dynamic(view), held[3], held[4]});
                if (auto* object = d.as<display::DisplayObject>()) self->addChild(object);
            }
            return rt::Dynamic(false);
        },
        2);
    EventHandler::handleElements(xml->elements(), each, rt::Dynamic(), vars, locals);

    // Runs only after all children are read, because a later element may still move selected. With
    // the second of three buttons marked, the callbacks see false, true, false in that order, with
    // "press" false.
    for (size_t i = 0; i < buttons->items.size(); ++i) {
        ButtonData* data = record(static_cast<int32_t>(i));
        if (!data) continue;
        rt::Ref<ButtonData> keep(data);
        groupSetFlag(*data, "selected", static_cast<int32_t>(i) == selected);
        groupSetFlag(*data, "press", false);
        groupChanged(*data);
    }

    // The script finds this group under "button". The guard puts the former value back as the
    // block ends, also when startScript throws, so the caller's map does not keep pointing at the
    // group.
    if (rt::Ref<IXml> init = parts::firstChild(xml, "onInit"); init && vars) {
        const rt::String key("button");
        const rt::Dynamic before = vars->get(key);
        vars->set(key, rt::Dynamic(this));
        struct Restore {
            rt::StringMap& v;
            const rt::String& k;
            rt::Dynamic value;
            ~Restore() { v.set(k, value); }
        } restore{*vars, key, before};
        parts::startScript(container, init, vars);
    }
}

void ButtonGroup::addButton(const rt::Dynamic& container, const rt::Dynamic& addElement, const rt::Ref<IXml>& xml,
                            const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals) {
    const auto num = [&](const char* name) {
        return EventHandler::evalFloatI(xml.get(), rt::String(name), vars, locals);
    };
    const double x = num("x"), y = num("y"), width = num("width");
    double height = num("height");
    const rt::Dynamic skin = parts::buttonSkin(xml);
    rt::Ref<common::mutable_::Mutable> label = AdvXMLWindow::parseButtonText(xml, vars, locals);
    // A height of zero means the skin's own; width has no such fallback.
    if (height == 0) height = parts::defaultHeight(skin);
    const rt::Dynamic owner = window ? rt::Dynamic(window) : rt::Dynamic();

    // A disabled button is only a picture, with no record and no share in bounds, so selection
    // passes over it. With A, disabled B and C, C gets index 1 and one step right from A lands on
    // it.
    if (parts::evalTrue(xml, "disabled", vars, locals)) {
        auto factory = display::InterfaceRef<ui::ButtonFactory>::fromValue(skin);
        const rt::Dynamic look = factory ? factory->createDisabled(width, height) : rt::Dynamic();
        auto picture = rt::make<display::DisplayObjectContainer>(look.as<display::Displayable>());
        picture->set_x(x);
        picture->set_y(y);
        ui::Button::addButtonText(picture, label, width, height, skin);
        AdvXMLWindow::createButton(container, addElement, rt::Dynamic(picture), xml, vars, locals, owner);
        addChild(picture.get());
        return;
    }

    rt::Ref<controls::ControlsHandler> hub = controls::ControlsHandler::instance();
    rt::Ref<controls::IControls> adaptive(rt::checkNotNull(hub.get())->get_adaptive().get());
    auto button = rt::make<ui::StaticButton>(adaptive, x, y, width, height, skin, label);
    bounds->min_x = std::min(bounds->min_x, x);
    bounds->min_y = std::min(bounds->min_y, y);
    bounds->max_x = std::max(bounds->max_x, x + width);
    bounds->max_y = std::max(bounds->max_y, y + height);
    rt::Ref<rt::StringMap> map =
        AdvXMLWindow::createButton(container, addElement, rt::Dynamic(button), xml, vars, locals, owner);
    button->onPressFunc = rt::CapturingFunction::make(
        {rt::Dynamic(button)},
        [](const std::vector<rt::Dynamic>& held, rt::Args) {
            if (auto* b = held[0].as<ui::Button>()) b->onPress(false);
            return rt::Dynamic();
        },
        0);
    button->onReleaseFunc = rt::CapturingFunction::make(
        {rt::Dynamic(this), rt::Dynamic(button)},
        [](const std::vector<rt::Dynamic>& held, rt::Args a) {
            if (auto* self = held[0].as<ButtonGroup>())
                self->releaseMouse(rt::Ref<ui::Button>(held[1].as<ui::Button>()), rt::argOr(a, 0));
            return rt::Dynamic();
        },
        1);
    // The position of the record pushed next. The click function keeps it by value, so records
    // must not be reordered or removed afterwards.
    const auto index = static_cast<int32_t>(buttons->items.size());
    // The record copies the click function the button has at this moment, so it must be made after
    // createButton and before the assignment below. Made later, selectionChanged would be
    // setSelected and the button's own function would never run.
    buttons->items.push_back(rt::Dynamic(rt::make<ButtonData>(button, map)));
    button->onClickFunc = rt::CapturingFunction::make(
        {rt::Dynamic(this)},
        [index](const std::vector<rt::Dynamic>& held, rt::Args) {
            if (auto* self = held[0].as<ButtonGroup>()) self->setSelected(index);
            return rt::Dynamic();
        },
        0);
    // The last enabled button marked selected wins; with none marked, the first stays current.
    if (parts::evalTrue(xml, "selected", vars, locals)) selected = index;
    addChild(button.get());
}

// An index out of range gives null, as does an empty group with selected still 0, and the callers
// then touch no button.
ButtonData* ButtonGroup::record(int32_t index) const {
    if (!buttons || index < 0 || static_cast<size_t>(index) >= buttons->items.size()) return nullptr;
    return buttons->items[static_cast<size_t>(index)].as<ButtonData>();
}

// Leaves the selected button alone, so setSelected must move selected before calling this, or the
// old button would stay hovered.
void ButtonGroup::unhoverAll() {
    for (size_t i = 0; buttons && i < buttons->items.size(); ++i) {
        if (static_cast<int32_t>(i) == selected) continue;
        ButtonData* data = record(static_cast<int32_t>(i));
        if (data && data->button) data->button->onHover(false, false);
    }
}

void ButtonGroup::onHover(bool hover, bool fromPointer) {
    // The buttons follow the pointer themselves.
    if (fromPointer) return;
    unhoverAll();
    if (ButtonData* data = current(); data && data->button) data->button->onHover(hover, false);
}

void ButtonGroup::onPress(bool fromPointer) {
    if (ButtonData* data = current(); data && data->button) data->button->onPress(fromPointer);
}

void ButtonGroup::onRelease(bool fromPointer) {
    if (ButtonData* data = current(); data && data->button) data->button->onRelease(fromPointer);
}

// Runs the same callback as a change of selection; "press" is set to true around it so that a
// script can tell the two apart.
bool ButtonGroup::onClick() {
    if (ButtonData* data = current()) {
        rt::Ref<ButtonData> keep(data);
        groupSetFlag(*data, "press", true);
        groupChanged(*data);
        groupSetFlag(*data, "press", false);
    }
    return true;
}

// Steps by exactly one and stops at the ends without wrapping: with three buttons, right goes 0,
// 1, 2 and then answers false.
bool ButtonGroup::onMove(int32_t dx, int32_t) {
    const auto count = buttons ? static_cast<int32_t>(buttons->items.size()) : 0;
    if (dx == -1 && selected > 0) {
        setSelected(selected - 1);
        return true;
    }
    if (dx == 1 && selected < count - 1) {
        setSelected(selected + 1);
        return true;
    }
    return false;
}

// The old button's callback runs first and still finds its own index in selected, then the new
// one's. An index without a record, or the current one, changes no button but still asks the
// window's handler to focus the group.
void ButtonGroup::setSelected(int32_t index) {
    rt::Ref<ButtonGroup> keep(this);
    ButtonData* next = record(index);
    if (index != selected && next) {
        rt::Ref<ButtonData> holdNext(next);
        if (ButtonData* old = current()) {
            rt::Ref<ButtonData> holdOld(old);
            groupSetFlag(*old, "selected", false);
            if (old->button) old->button->onRelease(false);
            groupChanged(*old);
        }
        selected = index;
        unhoverAll();
        groupSetFlag(*next, "selected", true);
        groupChanged(*next);
        if (next->button) next->button->onHover(true, false);
    }
    if (window)
        if (rt::Ref<ui::ClickableHandler> handler = window->focusHandler())
            handler->setSelected(rt::Ref<Clickable>(this), true);
}

// A release outside the button, or an event that is no TEvent, only ends the pressed state.
// Otherwise a button that is not current is selected first and then pressed: with 0 current and a
// release on 2, record 0 hears selected false, record 2 hears selected true, then record 2 hears
// press true.
void ButtonGroup::releaseMouse(const rt::Ref<ui::Button>& button, const rt::Dynamic& event) {
    if (!button) return;
    rt::Ref<ButtonGroup> keep(this);
    button->onRelease(false);
    auto* te = event.as<event::TEvent>();
    if (!te || !button->containsPoint(te->stageX, te->stageY)) return;
    ButtonData* data = current();
    if ((!data || data->button != button) && !button->onClickFunc.isNull()) rt::call(button->onClickFunc, rt::Args());
    onClick();
}

void ButtonGroup::reflect(rt::ClassBuilder<ButtonGroup>& c) {
    using G = ButtonGroup;
    c.name("com.brellwick.quonda.adv.ButtonGroup")
        .parent<ui::Clickable>()
        .ctor<rt::Dynamic, rt::Dynamic, rt::Ref<IXml>, rt::Ref<rt::StringMap>, rt::Ref<script::Locals>,
              rt::Ref<AdvXMLWindow>>()
        .field("buttons", &G::buttons)
        .field("selected", &G::selected)
        .field("window", &G::window)
        .method("unhoverAll", &G::unhoverAll)
        .method("onHover", &G::onHover)
        .method("onPress", &G::onPress)
        .method("onRelease", &G::onRelease)
        .method("onClick", &G::onClick)
        .method("onMove", &G::onMove)
        .method("setSelected", &G::setSelected)
        .method("releaseMouse", &G::releaseMouse);
}

}  // namespace quonda::adv
