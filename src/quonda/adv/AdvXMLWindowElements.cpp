// AdvXMLWindow: the adventure elements of a window's content (button, buttonGroup, hide,
// input, spinner).

#include <cmath>

#include "quonda/adv/AdvXMLWindow.h"
#include "quonda/adv/AdvXMLWindowParts.h"
#include "quonda/adv/ButtonGroup.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/ui/Spinner.h"
#include "quonda/ui/TextField.h"
#include "runtime/ArrayObj.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassRegistry.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::adv {

using data::ModHandler;
using eventscript::EventHandler;
using eventscript::IXml;

namespace {

using common::mutable_::Mutable;

// The element's own variables for its scripts: a copy of vars with "window" and the element.
rt::Ref<rt::StringMap> ownElementVars(const rt::Ref<rt::StringMap>& vars, AdvXMLWindow* window, const char* name,
                                      const rt::Dynamic& element) {
    // The copy keeps "window" and the element's name out of the variables of sibling elements, so
    // two inputs can both be "text" to their own scripts.
    rt::Ref<rt::StringMap> map = ModHandler::copyVars(vars, nullptr);
    map->set(rt::String("window"), rt::Dynamic(window));
    map->set(rt::String(name), element);
    return map;
}

}  // namespace

// Each adventure element but "hide" appends one entry to elements; "hide" acts on something that
// exists already and appends nothing. A name not listed here goes to the base class, so a new
// element needs its branch before that fallback.
void AdvXMLWindow::addElement(const rt::Dynamic& c, const rt::Dynamic& element, const rt::Ref<rt::StringMap>& v,
                              const rt::Ref<script::Locals>& l, const rt::Ref<rt::ArrayObj>& elements) {
    rt::Ref<IXml> xmlElement(rt::checkNotNull(element.as<IXml>()));
    // Any node but an element fails here with "Bad node type, expected Element ...".
    const rt::String name = xmlElement->nodeName();
    const std::string_view n = name.view();
    if (n == "button") {
        // The window's own buttonKeys map is handed over, which is how a button with a "key"
        // becomes reachable by its control action. The factory is this window's too, so the
        // content of a button can hold the same elements as the window.
        elements->items.push_back(buttonFromXml(c, xmlElement, v, l, elementFactory(), rt::Dynamic(this), buttonKeys));
    } else if (n == "buttonGroup") {
        elements->items.push_back(
            rt::Dynamic(rt::make<ButtonGroup>(c, elementFactory(), xmlElement, v, l, rt::Ref<AdvXMLWindow>(this))));
    } else if (n == "hide") {
        addHide(xmlElement, v, l);
    } else if (n == "input") {
        elements->items.push_back(makeInput(c, xmlElement, v, l));
    } else if (n == "spinner") {
        elements->items.push_back(makeSpinner(c, xmlElement, v, l));
    } else {
        XMLWindow::addElement(c, element, v, l, elements);
    }
}

// Takes effect while the content is being built, not at a later event. With more than 0 frames the
// target fades to alpha 0 and is then removed; with 0 it is removed at once.
void AdvXMLWindow::addHide(const rt::Ref<IXml>& xml, const rt::Ref<rt::StringMap>& v,
                           const rt::Ref<script::Locals>& l) {
    // The "id" attribute is evaluated as a script and must yield the sprite itself. A missing
    // attribute, or a value that is not a LerpSprite, ends the method with nothing changed.
    const rt::Dynamic target = parts::evalReported(xml, "id", v, l);
    auto* sprite = target.as<lerp::LerpSprite>();
    if (!sprite) return;
    // Keeps the sprite alive for the rest of the method, as evaluating the frames runs script code
    // and removeChild may give up the parent's reference.
    rt::Ref<lerp::LerpSprite> keep(sprite);
    const double frames = EventHandler::evalFramesI(xml.get(), v, l);
    if (frames > 0) {
        sprite->lerp(rt::make<lerp::keyframe::AlphaKeyframe>(0.0), frames,
                     rt::CapturingFunction::make(
                         {target},
                         [](const std::vector<rt::Dynamic>& held, rt::Args) {
                             // The parent is read when the fade ends, not when it starts: by then
                             // the sprite may have been moved to another parent, or removed
                             // already, in which case nothing is left to do.
                             if (auto* d = held[0].as<display::DisplayObject>(); d && d->parent)
                                 d->parent->removeChild(d);
                             return rt::Dynamic();
                         },
                         -1));
    } else if (sprite->parent) {
        sprite->parent->removeChild(sprite);
    }
}

rt::Dynamic AdvXMLWindow::makeInput(const rt::Dynamic& c, const rt::Ref<IXml>& xml, const rt::Ref<rt::StringMap>& v,
                                    const rt::Ref<script::Locals>& l) {
    const auto has = [&](const char* name) { return xml->exists(rt::String(name)); };
    // The fallback stands for an absent attribute only; one that is present is evaluated, whatever
    // it yields.
    const auto integer = [&](const char* name, int32_t fallback) {
        return has(name) ? EventHandler::evalIntI(xml.get(), rt::String(name), v, l) : fallback;
    };
    const auto colour = [&](const char* name, int32_t fallback) {
        return has(name) ? EventHandler::evalColorI(xml.get(), rt::String(name), v, l) : fallback;
    };
    const double width = EventHandler::evalFloatI(xml.get(), rt::String("width"), v, l);
    const int32_t size = integer("size", -1);
    const int32_t color = colour("color", 0xFFFFFF);
    const int32_t bg = colour("bg", -1);
    rt::Ref<Mutable> font;
    // The font attribute is a literal key into the font map, not a script. A key that is not a
    // font there leaves font null, as does a missing attribute.
    if (has("font") && common::FontManager::font_map)
        font = rt::Ref<Mutable>(common::FontManager::font_map->get(xml->get(rt::String("font"))).as<Mutable>());
    const int32_t maxLength = integer("max_length", -1);
    // A language text that is missing starts the field empty.
    rt::String initial("");
    const rt::Dynamic text = XMLWindow::parseText(rt::Dynamic(xml), v, l);
    if (auto* label = text.as<Mutable>()) {
        // The text is read once as a starting value. Later changes of the Mutable do not reach the
        // field, which from here on holds what the player types.
        const rt::Dynamic value = label->get();
        if (!value.isNull()) initial = rt::toText(value);
    }
    const rt::String alignText =
        has("align") ? EventHandler::evalStringI(xml.get(), rt::String("align"), v, l, true) : rt::String();
    // Also called with a null string when "align" is absent, so the default alignment is the
    // parser's choice and is not set here.
    const int32_t align = text::CharacterPlacer::parse(alignText);
    auto field =
        rt::make<ui::TextField>(c, width, initial, static_cast<double>(align), size, color, bg, font, maxLength);
    field->set_x(EventHandler::evalFloatI(xml.get(), rt::String("x"), v, l));
    field->set_y(EventHandler::evalFloatI(xml.get(), rt::String("y"), v, l));
    XMLWindow::applyFormat(rt::Dynamic(xml), rt::Dynamic(field), v, l, false);
    // By name: the layout's param attribute names the field, and params may be a script's record.
    if (has("param") && !params.isNull())
        rt::writeMember(params, xml->get(rt::String("param")).view(), rt::Dynamic(field), true);
    // The variable map is made only when there is a script to use it. The script finds the field
    // as "text" and does not receive the event, because the runner drops its arguments.
    if (rt::Ref<IXml> action = parts::firstChild(xml, "onAction"))
        field->addEventListener(rt::String("action"),
                                parts::scriptRunner(c, action, ownElementVars(v, this, "text", rt::Dynamic(field))));
    return rt::Dynamic(field);
}

rt::Dynamic AdvXMLWindow::makeSpinner(const rt::Dynamic& c, const rt::Ref<IXml>& xml, const rt::Ref<rt::StringMap>& v,
                                      const rt::Ref<script::Locals>& l) {
    const auto num = [&](const char* name) { return EventHandler::evalFloatI(xml.get(), rt::String(name), v, l); };
    const auto integer = [&](const char* name) { return EventHandler::evalIntI(xml.get(), rt::String(name), v, l); };
    const double x = num("x"), y = num("y"), width = num("width"), height = num("height");
    const int32_t min = integer("min"), max = integer("max");
    rt::Dynamic value = parts::evalReported(xml, "value", v, l);
    // Only a Mutable is handed on. If "value" evaluates to a plain number such as 5, the spinner
    // is given null, just as when the attribute is missing.
    if (!value.as<Mutable>()) value = rt::Dynamic();
    const auto made = rt::make<ui::Spinner>(c.asRef<ui::Container>(), min, max, value.asRef<Mutable>(), width, height);
    made->set_x(x);
    made->set_y(y);
    const rt::Dynamic spinner(made);
    rt::Ref<IXml> action = parts::firstChild(xml, "onAction");
    rt::Ref<IXml> init = parts::firstChild(xml, "onInit");
    if (action || init) {
        // One map serves both scripts, so a variable that onInit stores in it can be read by every
        // later onAction.
        rt::Ref<rt::StringMap> map = ownElementVars(v, this, "spinner", spinner);
        if (action) {
            // The listener is added before onInit starts, so an "action" that the init script
            // causes is already heard.
            if (auto* d = spinner.as<event::EventDispatcher>())
                d->addEventListener(rt::String("action"), parts::scriptRunner(c, action, map));
        }
        if (init) parts::startScript(c, init, map);
    }
    return spinner;
}

}  // namespace quonda::adv
