#pragma once

#include "runtime/Class.h"
#include "runtime/StringMap.h"
#include "script/Locals.h"

namespace world {

// The two script helpers a definition (or a model) hands its own scripts as the locals
// "eval" and "parseString": both run text with the script globals and locals captured when
// the scope was made. Held as an object so that the collector sees the locals map, which in
// turn holds these helpers.
class ScriptScope : public rt::RefObj {
    RT_CLASS(ScriptScope)
public:
    rt::Ref<rt::StringMap> vars;
    rt::Ref<script::Locals> locals;
    // parseString gives null (rather than the text) for a null result.
    bool keepNull = false;

    ScriptScope(rt::Ref<rt::StringMap> vars = nullptr, rt::Ref<script::Locals> locals = nullptr, bool keepNull = false);

    rt::Dynamic eval(const rt::String& text);
    rt::String parseString(const rt::String& text);

    // A new locals map holding "eval" and "parseString" bound to a scope over it and vars.
    static rt::Ref<script::Locals> makeLocals(const rt::Ref<rt::StringMap>& vars, bool keepNull);
    // Sets name to a new cell holding value.
    static void setLocal(script::Locals* locals, const char* name, const rt::Dynamic& value);
};

}  // namespace world
