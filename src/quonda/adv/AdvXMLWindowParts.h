#pragma once

#include "runtime/Dynamic.h"
#include "runtime/StringMap.h"

namespace script {
class Locals;
}

namespace quonda::eventscript {
class IXml;
}

// Small helpers shared by the game-level window, its buttons and its button groups.
namespace quonda::adv::parts {

// The first child element of that name, or null.
rt::Ref<eventscript::IXml> firstChild(const rt::Ref<eventscript::IXml>& xml, const char* name);
// Runs the children of element as a new event script with vars, for container, no owner.
void startScript(const rt::Dynamic& container, const rt::Ref<eventscript::IXml>& element,
                 const rt::Ref<rt::StringMap>& vars);
// A function (any arguments, all ignored) that runs startScript with these three when called:
// what a button's click or an element's event runs.
rt::Dynamic scriptRunner(const rt::Dynamic& container, const rt::Ref<eventscript::IXml>& element,
                         const rt::Ref<rt::StringMap>& vars);
// The attribute run as a script; a failing script is reported and gives null.
rt::Dynamic evalReported(const rt::Ref<eventscript::IXml>& xml, const char* attribute,
                         const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals);
// Whether the attribute's script value is the Boolean true (failures reported, false).
bool evalTrue(const rt::Ref<eventscript::IXml>& xml, const char* attribute, const rt::Ref<rt::StringMap>& vars,
              const rt::Ref<script::Locals>& locals);
// Runs the children of element through the event-script runner; every element it hands
// back goes to factory(XmlPath, vars, locals) and each display object that gives is passed
// to sink.
void buildChildren(const rt::Ref<eventscript::IXml>& element, const rt::Dynamic& factory,
                   const rt::Ref<rt::StringMap>& vars, const rt::Ref<script::Locals>& locals, const rt::Dynamic& sink);
// The skin registered under the element's literal "ui" ("default" when absent).
rt::Dynamic buttonSkin(const rt::Ref<eventscript::IXml>& xml);
// The skin's default button height (0 for a value that is no button skin).
double defaultHeight(const rt::Dynamic& skin);

}  // namespace quonda::adv::parts
