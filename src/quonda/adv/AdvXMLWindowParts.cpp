/*
 * Finds script children, evaluates attributes and looks up skins for the code that builds a
 * window's elements, and starts their scripts through the app. A script bound to an event and one
 * started directly take the same path, since scriptRunner only wraps startScript in a function
 * value. Nested content goes through buildChildren, which asks the caller's factory for each child
 * and hands the display objects to the caller's sink. Nothing is stored here: scripts share state
 * through the variable map they are given, which is passed on and not copied.
 */
#include "quonda/adv/AdvXMLWindowParts.h"

#include "platform/Xml.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/InterfaceRef.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/ui/ButtonFactory.h"
#include "runtime/Builtin.h"
#include "runtime/CapturingFunction.h"
#include "runtime/Function.h"
#include "runtime/NativeIterator.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Locals.h"

namespace quonda::adv::parts {

using data::ModHandler;
using eventscript::EventHandler;
using eventscript::IXml;
using eventscript::XmlPath;

rt::Ref<IXml> firstChild(const rt::Ref<IXml>& xml, const char* name) {
    // A null element gives null instead of failing, and callers test the result to see whether a
    // script is present. If several children have the name, only the first is used.
    if (!xml) return nullptr;
    return rt::Ref<IXml>(rt::NativeIterator::first(xml->elementPathsNamed(rt::String(name))).as<IXml>());
}

rt::Dynamic scriptRunner(const rt::Dynamic& container, const rt::Ref<IXml>& element,
                         const rt::Ref<rt::StringMap>& vars) {
    // The map is held, not copied, so values stored in it after this call are seen when the script
    // runs; createButton relies on this for "mouse" and "hover".
    return rt::CapturingFunction::make(
        {container, rt::Dynamic(element), rt::Dynamic(vars)},
        [](const std::vector<rt::Dynamic>& held, rt::Args) {
            startScript(held[0], rt::Ref<IXml>(held[1].as<IXml>()),
                        rt::Ref<rt::StringMap>(held[2].as<rt::StringMap>()));
            return rt::Dynamic();
        },
        -1);
}

// Each call makes a new handler from the children of the element, so a script can be started any
// number of times. The app and the element must not be null.
void startScript(const rt::Dynamic& container, const rt::Ref<IXml>& element, const rt::Ref<rt::StringMap>& vars) {
    rt::Ref<AdvApp> app = AdvApp::getInstance();
    rt::checkNotNull(app.get())
        ->createHandler(container, rt::checkNotNull(element.get())->elements(), rt::Dynamic(), rt::Dynamic(), vars)
        ->start();
}

rt::Dynamic evalReported(const rt::Ref<IXml>& xml, const char* attribute, const rt::Ref<rt::StringMap>& vars,
                         const rt::Ref<script::Locals>& locals) {
    const rt::String name(attribute);
    // An absent attribute is not evaluated and gives null, so a caller cannot tell it from a
    // script that yields null.
    if (!rt::checkNotNull(xml.get())->exists(name)) return rt::Dynamic();
    return EventHandler::executeViewOrReport(xml.get(), name, vars, locals);
}

bool evalTrue(const rt::Ref<IXml>& xml, const char* attribute, const rt::Ref<rt::StringMap>& vars,
              const rt::Ref<script::Locals>& locals) {
    const rt::Dynamic v = evalReported(xml, attribute, vars, locals);
    // Only a real boolean true counts: a script that yields the number 1 or the text "true" is
    // taken as false, as is an absent attribute.
    return v.isBool() && v.asBool();
}

void buildChildren(const rt::Ref<IXml>& element, const rt::Dynamic& factory, const rt::Ref<rt::StringMap>& vars,
                   const rt::Ref<script::Locals>& locals, const rt::Dynamic& sink) {
    const rt::Dynamic each = rt::CapturingFunction::make(
        {factory, rt::Dynamic(vars), rt::Dynamic(locals), sink},
        [](const std::vector<rt::Dynamic>& held, rt::Args a) {
            auto path = rt::make<XmlPath>(rt::argOr(a, 0).asRef<platform::Xml>(), rt::argToString(rt::argOr(a, 1)));
            // Without a factory the children are still walked, but nothing is built.
            if (held[0].isNull()) return rt::Dynamic(false);
            const rt::Dynamic d = rt::call(held[0], {rt::Dynamic(path), held[1], held[2]});
            // A result that is not a display object never reaches the sink, so the factory may
            // return null for elements that add nothing visible.
            if (d.as<display::DisplayObject>()) rt::call(held[3], {d});
            return rt::Dynamic(false);
        },
        2);
    EventHandler::handleElements(rt::checkNotNull(element.get())->elements(), each, rt::Dynamic(), vars, locals);
}

rt::Dynamic buttonSkin(const rt::Ref<IXml>& xml) {
    const rt::String key("ui");
    const rt::String id = xml && xml->exists(key) ? xml->get(key) : rt::String("default");
    return ModHandler::getButtonUI(id);
}

double defaultHeight(const rt::Dynamic& skin) {
    auto factory = display::InterfaceRef<ui::ButtonFactory>::fromValue(skin);
    // A skin that is no ButtonFactory gives 0, and the caller's height then stays 0.
    return factory ? factory->defaultHeight() : 0.0;
}

}  // namespace quonda::adv::parts
