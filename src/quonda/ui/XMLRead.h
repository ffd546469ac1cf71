#pragma once

#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/IXml.h"
#include "runtime/StringMap.h"
#include "script/Locals.h"

// How the layout readers of the XML windows read attributes: numbers, integers and strings
// as scripts (0 or null when absent), objects as scripts whose failure is reported, and
// literal numbers as written.
namespace quonda::ui::xmlread {

using Vars = rt::Ref<rt::StringMap>;
using Locs = rt::Ref<script::Locals>;

inline rt::String S(const char* s) {
    return rt::String(s);
}

inline bool has(eventscript::IXml* v, const char* name) {
    return v->exists(S(name));
}

inline double num(eventscript::IXml* v, const char* name, const Vars& vars, const Locs& locals) {
    return has(v, name) ? eventscript::EventHandler::evalFloatI(v, S(name), vars, locals) : 0.0;
}

inline int32_t integer(eventscript::IXml* v, const char* name, const Vars& vars, const Locs& locals) {
    return has(v, name) ? eventscript::EventHandler::evalIntI(v, S(name), vars, locals) : 0;
}

inline rt::String str(eventscript::IXml* v, const char* name, const Vars& vars, const Locs& locals) {
    return has(v, name) ? eventscript::EventHandler::evalStringI(v, S(name), vars, locals) : rt::String();
}

// The value of an object attribute; a failing script is reported and gives null.
inline rt::Dynamic object(eventscript::IXml* v, const char* name, const Vars& vars, const Locs& locals) {
    return has(v, name) ? eventscript::EventHandler::executeViewOrReport(v, S(name), vars, locals) : rt::Dynamic();
}

// A literal number: parsed when present (NaN for text that is no number), else absent.
inline double literal(eventscript::IXml* v, const char* name, double absent) {
    return has(v, name) ? eventscript::EventHandler::parseFloat(v->get(S(name))) : absent;
}

// A skin of a skin table by id ("default" when null), else the table's fallback.
inline rt::Dynamic skinOf(const rt::Ref<rt::StringMap>& table, const rt::String& id, const rt::Dynamic& fallback) {
    const rt::String key = id.isNull() ? S("default") : id;
    if (table && table->exists(key)) return table->get(key);
    return fallback;
}

inline rt::Dynamic buttonSkin(const rt::String& id) {
    return skinOf(data::ModHandler::button_ui, id, data::ModHandler::unknown_button);
}

}  // namespace quonda::ui::xmlread
