/*
 * Binds the item events of one XML element to its scripts. The constructor evaluates the "enabled"
 * attribute once, and isEnabled calls the resulting function for each item it is asked about.
 * onSelect and onHover lend values to the script through the shared map vars, hand over to run,
 * and take them out again when the event is over.
 */
#include "quonda/adv/XMLItemHandler.h"

#include "quonda/adv/AdvApp.h"
#include "quonda/adv/AdvXMLWindowParts.h"
#include "quonda/eventscript/IXml.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/Locals.h"

namespace quonda::adv {

using eventscript::IXml;

XMLItemHandler::XMLItemHandler(const rt::Dynamic& c, const rt::Ref<IXml>& x, const rt::Ref<rt::StringMap>& v,
                               const rt::Ref<script::Locals>& locals)
    : container(c), xml(x), vars(v) {
    // onSelect and onHover write to vars without a null check, so a missing map becomes an empty
    // one here.
    if (!vars) vars = rt::make<rt::StringMap>();
    if (xml) enabled = parts::evalReported(xml, "enabled", vars, locals);
}

bool XMLItemHandler::isEnabled(const rt::Dynamic& item) {
    if (enabled.isNull()) return true;
    // Something that cannot be called leaves the item enabled.
    if (!enabled.as<rt::Function>()) return true;
    const rt::Dynamic r = rt::call(enabled, rt::Args(&item, 1));
    // A null answer refuses the item just as 0 does, whereas a null enabled accepts it.
    return !r.isNull() && rt::toInt(r) != 0;
}

void XMLItemHandler::run(const char* event, const rt::Dynamic& item) {
    if (!xml) return;
    AdvApp::runEvent(container, rt::String(event), xml, rt::Dynamic(), rt::Dynamic(), vars, rt::String("item"), item);
}

void XMLItemHandler::onSelect(const rt::Dynamic& item, const rt::Dynamic& button) {
    const rt::String enabledKey("enabled"), buttonKey("button");
    // The script runs for a disabled item too and learns the answer from this variable.
    vars->set(enabledKey, rt::Dynamic(isEnabled(item)));
    vars->set(buttonKey, button);
    struct Cleanup {
        rt::StringMap& v;
        const rt::String &a, &b;
        // Runs also when the script throws, so neither variable outlasts the event. An earlier
        // value under the same key is not put back.
        ~Cleanup() {
            v.remove(a);
            v.remove(b);
        }
    } cleanup{*vars, enabledKey, buttonKey};
    run("onSelect", item);
}

void XMLItemHandler::onHover(const rt::Dynamic& item, const rt::Dynamic& button) {
    const rt::String buttonKey("button");
    vars->set(buttonKey, button);
    struct Cleanup {
        rt::StringMap& v;
        const rt::String& b;
        ~Cleanup() { v.remove(b); }
    } cleanup{*vars, buttonKey};
    run("onHover", item);
}

void XMLItemHandler::reflect(rt::ClassBuilder<XMLItemHandler>& c) {
    c.name("com.brellwick.quonda.adv.XMLItemHandler")
        .ctor<rt::Dynamic, rt::Ref<IXml>, rt::Ref<rt::StringMap>, rt::Ref<script::Locals>>()
        .field("container", &XMLItemHandler::container)
        .field("xml", &XMLItemHandler::xml)
        .field("vars", &XMLItemHandler::vars)
        .field("enabled", &XMLItemHandler::enabled)
        .method("onSelect", &XMLItemHandler::onSelect)
        .method("onHover", &XMLItemHandler::onHover)
        .method("isEnabled", &XMLItemHandler::isEnabled);
}

}  // namespace quonda::adv
