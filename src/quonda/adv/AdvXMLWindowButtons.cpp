// AdvXMLWindow: the "button" element and the wiring of a button's scripts and content.

#include <cstddef>

#include "quonda/adv/AdvXMLWindow.h"
#include "quonda/adv/AdvXMLWindowParts.h"
#include "quonda/common/mutable/Concat2.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/controls/IControls.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Displayable.h"
#include "quonda/event/Event.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/ui/Button.h"
#include "quonda/ui/ButtonFactory.h"
#include "quonda/ui/CompoundButton.h"
#include "quonda/ui/StaticButton.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/Function.h"
#include "runtime/NativeIterator.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::adv {

using data::ModHandler;
using eventscript::EventHandler;
using eventscript::IXml;

namespace {

using common::mutable_::Mutable;

struct ButtonRect {
    double x, y, width, height;
};

// The braces evaluate in the order written, so attribute scripts run as x, y, width, height.
// Callers read a height of 0 as "take the skin's default", which is why the result is changed
// after this call and not here.
ButtonRect buttonRect(const rt::Ref<IXml>& xml, const rt::Ref<rt::StringMap>& vars,
                      const rt::Ref<script::Locals>& locals) {
    const auto num = [&](const char* name) {
        return EventHandler::evalFloatI(xml.get(), rt::String(name), vars, locals);
    };
    return {num("x"), num("y"), num("width"), num("height")};
}

// Uses one factor for both axes. An object that is not Animatable is left at its own scale without
// an error.
void setButtonScale(const rt::Dynamic& object, double scale) {
    if (auto* a = object.as<display::Animatable>()) {
        a->set_scaleX(scale);
        a->set_scaleY(scale);
    }
}

// The element's display children appended to target.
rt::Dynamic appendTo(display::DisplayObjectContainer* target) {
    return rt::CapturingFunction::make(
        {rt::Dynamic(target)},
        [](const std::vector<rt::Dynamic>& held, rt::Args a) {
            // The target is held by the function value, so the sink can outlive the call that made
            // it. Anything that is not a display object is dropped here.
            auto* into = held[0].as<display::DisplayObjectContainer>();
            if (auto* d = rt::argOr(a, 0).as<display::DisplayObject>(); into && d) into->addChild(d);
            return rt::Dynamic();
        },
        1);
}

// A nested button of a compound button: its own rectangle, skin and label, its children as
// content and the common format.
rt::Ref<ui::Button> nestedButton(const rt::Ref<IXml>& xml, const rt::Ref<rt::StringMap>& vars,
                                 const rt::Ref<script::Locals>& locals, const rt::Dynamic& factory) {
    ButtonRect r = buttonRect(xml, vars, locals);
    const rt::Dynamic skin = parts::buttonSkin(xml);
    rt::Ref<Mutable> label = AdvXMLWindow::parseButtonText(xml, vars, locals);
    // Must come before the button is made, since the constructor takes the final height. With
    // height 0 and a skin default of 24 the button is 24 high; a height of 30 is kept.
    if (r.height == 0) r.height = parts::defaultHeight(skin);
    // A nested button does not pass through createButton, so this function wires none of its
    // script children and gives it no variable map of its own: its content is built with the
    // caller's vars.
    auto button = rt::make<ui::Button>(r.x, r.y, r.width, r.height, skin, label, rt::Dynamic());
    if (button->inner) parts::buildChildren(xml, factory, vars, locals, appendTo(button->inner.get()));
    ui::XMLWindow::applyFormat(rt::Dynamic(xml), rt::Dynamic(button), vars, locals, true);
    return button;
}

}  // namespace

// With text "Buy" and tile "gem" the label is "[tile=gem] " followed by "Buy"; with the tile alone
// it is "[tile=gem]", with no trailing space; with none of the three attributes it is null, which
// callers pass on as "no label".
rt::Ref<Mutable> AdvXMLWindow::parseButtonText(const rt::Ref<IXml>& xml, const rt::Ref<rt::StringMap>& vars,
                                               const rt::Ref<script::Locals>& locals) {
    rt::checkNotNull(xml.get());
    rt::Ref<Mutable> label;
    if (xml->exists(rt::String("text")) || xml->exists(rt::String("section")))
        label = rt::Ref<Mutable>(XMLWindow::parseText(rt::Dynamic(xml), vars, locals).as<Mutable>());
    if (!xml->exists(rt::String("tile"))) return label;
    const rt::String tile = EventHandler::evalStringI(xml.get(), rt::String("tile"), vars, locals, true);
    // A tile expression that yields null counts as no tile, so an element can switch its tile off
    // by script and keep the plain label.
    if (tile.isNull()) return label;
    const std::string tag = "[tile=" + tile.str() + "]";
    if (!label) return rt::make<common::mutable_::Static>(rt::Dynamic(rt::String(tag)));
    // The label is joined as a Mutable, not as its current text, so it is not evaluated at this
    // point. The space between the two parts belongs to the tile's half.
    return rt::make<common::mutable_::Concat2>(rt::make<common::mutable_::Static>(rt::Dynamic(rt::String(tag + " "))),
                                               label, rt::String());
}

// The cases are tested in a fixed order: "disabled" wins over "static", and nested buttons are
// looked at only when neither is true. Whatever is made then takes the same last steps, scale and
// createButton, so a disabled picture still gets its content and its onInit, added and removed
// scripts.
rt::Dynamic AdvXMLWindow::buttonFromXml(const rt::Dynamic& container, const rt::Ref<IXml>& xml,
                                        const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals,
                                        const rt::Dynamic& factory, const rt::Dynamic& window,
                                        const rt::Ref<rt::StringMap>& buttonKeys) {
    rt::checkNotNull(xml.get());
    ButtonRect r = buttonRect(xml, vars, locals);
    const rt::Dynamic skin = parts::buttonSkin(xml);
    rt::Ref<Mutable> label = parseButtonText(xml, vars, locals);
    if (r.height == 0) r.height = parts::defaultHeight(skin);
    const double scale =
        xml->exists(rt::String("scale")) ? EventHandler::evalFloatI(xml.get(), rt::String("scale"), vars, locals) : 1.0;

    rt::Dynamic result;
    if (parts::evalTrue(xml, "disabled", vars, locals)) {
        auto factorySkin = display::InterfaceRef<ui::ButtonFactory>::fromValue(skin);
        // A skin that is not a ButtonFactory gives a null look; the picture is then made without a
        // drawable and still carries the label and the content.
        const rt::Dynamic look = factorySkin ? factorySkin->createDisabled(r.width, r.height) : rt::Dynamic();
        display::Displayable* drawable = look.as<display::Displayable>();
        rt::Ref<display::DisplayObjectContainer> picture;
        // Compared as literal text, not evaluated as a script, so only the exact word true counts.
        // It matters to the "hide" element, which acts on a LerpSprite and ignores any other
        // target.
        if (xml->get(rt::String("lerpable")).view() == "true")
            picture = rt::make<lerp::LerpSprite>(drawable);
        else
            picture = rt::make<display::DisplayObjectContainer>(drawable);
        picture->set_x(r.x);
        picture->set_y(r.y);
        ui::Button::addButtonText(picture, label, r.width, r.height, skin);
        result = rt::Dynamic(picture);
    } else if (parts::evalTrue(xml, "static", vars, locals)) {
        rt::Ref<controls::ControlsHandler> hub = controls::ControlsHandler::instance();
        rt::Ref<controls::IControls> adaptive(rt::checkNotNull(hub.get())->get_adaptive().get());
        auto button = rt::make<ui::StaticButton>(adaptive, r.x, r.y, r.width, r.height, skin, label);
        const rt::String pressKey = xml->get(rt::String("pressKey"));
        if (xml->exists(rt::String("pressKey"))) {
            rt::Dynamic controlsValue;
            // The controls come from the container the button is built into. When that is not a
            // ui::Container, or has no controls, the static button is made without press and
            // release functions.
            if (auto* region = container.as<ui::Container>()) controlsValue = region->getControls();
            if (auto* c = controlsValue.as<controls::IControls>()) {
                const int32_t code = c->getKeyCode(pressKey);
                // A negative code means that there is no key to send for this action, and the
                // button's functions and priority stay as they were constructed.
                if (code >= 0) {
                    button->max_priority = true;
                    // Name and code are captured when the button is made, so a press and its
                    // release send the same pair even if the key bindings change in between. Here
                    // the button acts as the key: it feeds the controls and runs no script itself.
                    button->onPressFunc = rt::CapturingFunction::make(
                        {controlsValue},
                        [pressKey, code](const std::vector<rt::Dynamic>& held, rt::Args) {
                            if (auto* cc = held[0].as<controls::IControls>()) cc->press(pressKey, code);
                            return rt::Dynamic();
                        },
                        0);
                    button->onReleaseFunc = rt::CapturingFunction::make(
                        {controlsValue},
                        [pressKey, code](const std::vector<rt::Dynamic>& held, rt::Args) {
                            if (auto* cc = held[0].as<controls::IControls>()) cc->release(pressKey, code);
                            return rt::Dynamic();
                        },
                        1);
                }
            }
        }
        result = rt::Dynamic(button);
    } else {
        std::vector<rt::Dynamic> nested;
        // One nested "button" child is enough for a CompoundButton; with none, a plain Button is
        // made. The nested ones are finished before the outer button because its constructor takes
        // them as an array.
        const rt::Dynamic children = xml->elementPathsNamed(rt::String("button"));
        rt::NativeIterator* walk = children.isNull() ? nullptr : &rt::NativeIterator::from(children);
        while (walk && walk->hasNext()) {
            const rt::Dynamic child = walk->nextValue();
            if (auto* view = child.as<IXml>())
                nested.push_back(rt::Dynamic(nestedButton(rt::Ref<IXml>(view), vars, locals, factory)));
        }
        rt::Ref<ui::Button> button;
        if (!nested.empty())
            button = rt::make<ui::CompoundButton>(r.x, r.y, r.width, r.height, skin, label,
                                                  rt::makeArray(std::move(nested)));
        else
            button = rt::make<ui::Button>(r.x, r.y, r.width, r.height, skin, label, rt::Dynamic());
        result = rt::Dynamic(button);
        // Only this branch registers a key, so a disabled picture or a static button adds no entry
        // for its action. A compound button is entered as a whole under the outer element's key. A
        // second button with the same key replaces the first in the map.
        if (buttonKeys && xml->exists(rt::String("key"))) buttonKeys->set(xml->get(rt::String("key")), result);
    }
    // The scale is set before createButton runs onInit, so a scale set by that script is not
    // overwritten by this line.
    setButtonScale(result, scale);
    createButton(container, factory, result, xml, vars, locals, window);
    return result;
}

// The order here matters: the variables are set first, then the event functions, then the content
// is built, and only then does onInit start, so that script finds a complete button. All scripts
// of the button share the one map, so a variable that one of them sets in it is there for the
// others.
rt::Ref<rt::StringMap> AdvXMLWindow::createButton(const rt::Dynamic& container, const rt::Dynamic& factory,
                                                  const rt::Dynamic& button, const rt::Ref<IXml>& xml,
                                                  const rt::Ref<rt::StringMap>& vars,
                                                  const rt::Ref<script::Locals>& locals, const rt::Dynamic& window) {
    rt::checkNotNull(xml.get());
    auto* object = rt::checkNotNull(button.as<display::DisplayObjectContainer>());
    // A copy, so "button", "window", "mouse" and the like do not spread into the variables of the
    // caller and of sibling elements.
    rt::Ref<rt::StringMap> map = ModHandler::copyVars(vars, nullptr);
    auto* asButton = button.as<ui::Button>();
    // Content goes into the inner container of a real button, and straight into the object for
    // anything else, such as a disabled picture.
    display::DisplayObjectContainer* inner = asButton && asButton->inner ? asButton->inner.get() : object;
    // Counted before any content is added: the children below this index belong to the button
    // itself and must survive an update. With own at 2 and three built children, an update removes
    // index 2 three times, as the later ones move down, and then builds from index 2 again.
    const int32_t own = inner->numChildren();

    if (!window.isNull()) map->set(rt::String("window"), window);
    map->set(rt::String("button"), button);
    // Drops what earlier runs added, then builds the element's children again.
    const rt::Dynamic updateButton = rt::CapturingFunction::make(
        {rt::Dynamic(inner), rt::Dynamic(xml), rt::Dynamic(map), rt::Dynamic(locals), factory},
        [own](const std::vector<rt::Dynamic>& held, rt::Args) {
            auto* into = held[0].as<display::DisplayObjectContainer>();
            if (!into) return rt::Dynamic();
            rt::Ref<display::DisplayObjectContainer> keep(into);
            while (into->numChildren() > own) into->removeChildAt(own);
            // The rebuild uses the same map and locals as the first build, so it sees the values
            // scripts have since stored there. That is how a script changes a variable and then
            // shows it by calling updateButton.
            parts::buildChildren(rt::Ref<IXml>(held[1].as<IXml>()), held[4],
                                 rt::Ref<rt::StringMap>(held[2].as<rt::StringMap>()),
                                 rt::Ref<script::Locals>(held[3].as<script::Locals>()), appendTo(into));
            return rt::Dynamic();
        },
        0);
    // Stored before the first build and before any script starts, so content and onInit can
    // already refer to it.
    map->set(rt::String("updateButton"), updateButton);

    if (asButton) {
        // Without an "onSelect" child the click function is left as the constructor set it. The
        // same holds for the press, release and hover functions below.
        if (rt::Ref<IXml> e = parts::firstChild(xml, "onSelect"))
            asButton->onClickFunc = parts::scriptRunner(container, e, map);
        // Wraps the script so that the first argument is in the map as "mouse" before the script
        // starts; the runner itself drops its arguments. The map is shared, so the next press or
        // release overwrites the value.
        const auto withMouse = [&](const char* name, rt::Dynamic& slot) {
            rt::Ref<IXml> e = parts::firstChild(xml, name);
            if (!e) return;
            const rt::Dynamic run = parts::scriptRunner(container, e, map);
            slot = rt::CapturingFunction::make(
                {rt::Dynamic(map), run},
                [](const std::vector<rt::Dynamic>& held, rt::Args a) {
                    held[0].as<rt::StringMap>()->set(rt::String("mouse"), rt::argOr(a, 0));
                    rt::call(held[1], rt::Args());
                    return rt::Dynamic();
                },
                1);
        };
        withMouse("onPress", asButton->_onPressFunc);
        withMouse("onRelease", asButton->_onReleaseFunc);
        if (rt::Ref<IXml> e = parts::firstChild(xml, "onHover")) {
            const rt::Dynamic run = parts::scriptRunner(container, e, map);
            asButton->onHoverFunc = rt::CapturingFunction::make(
                {rt::Dynamic(map), run},
                [](const std::vector<rt::Dynamic>& held, rt::Args a) {
                    auto* m = held[0].as<rt::StringMap>();
                    // Both values are stored before the run, so one script serves both directions
                    // of the hover and tells them apart by the "hover" variable.
                    m->set(rt::String("hover"), rt::argOr(a, 0));
                    m->set(rt::String("mouse"), rt::argOr(a, 1));
                    rt::call(held[1], rt::Args());
                    return rt::Dynamic();
                },
                2);
        }
    }

    // The first build takes the same path as later updates. Nothing is removed this time, because
    // the child count still equals own.
    rt::call(updateButton, rt::Args());
    // Runs once for each button made; updateButton rebuilds the content but does not start it
    // again.
    if (rt::Ref<IXml> e = parts::firstChild(xml, "onInit")) parts::startScript(container, e, map);

    rt::Ref<IXml> removed = parts::firstChild(xml, "removed");
    rt::Ref<IXml> added = parts::firstChild(xml, "added");
    const rt::Dynamic runRemoved = removed ? parts::scriptRunner(container, removed, map) : rt::Dynamic();
    if (removed) object->addEventListener(event::Event::removedFromStageType(), runRemoved);
    if (added) {
        // Each arrival runs the leaving script first.
        const rt::Dynamic runAdded = parts::scriptRunner(container, added, map);
        object->addEventListener(event::Event::addedToStageType(),
                                 rt::CapturingFunction::make(
                                     {runRemoved, runAdded},
                                     [](const std::vector<rt::Dynamic>& held, rt::Args) {
                                         // This holds for the first arrival too, so the "removed"
                                         // script must cope with running before "added" ever has.
                                         // With both scripts present, adding, removing and adding
                                         // again starts removed, added, removed, removed, added.
                                         if (!held[0].isNull()) rt::call(held[0], rt::Args());
                                         rt::call(held[1], rt::Args());
                                         return rt::Dynamic();
                                     },
                                     1));
    }
    XMLWindow::applyFormat(rt::Dynamic(xml), button, vars, locals, true);
    return map;
}

}  // namespace quonda::adv
