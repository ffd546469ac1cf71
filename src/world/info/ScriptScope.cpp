/*
 * Gives scripts an "eval" and a "parseString" that run text in the scope they were made for.
 * makeLocals ties the parts together: the scope holds the locals map, and the map holds the two
 * helpers bound to the scope.
 */
#include "world/info/ScriptScope.h"

#include "quonda/eventscript/EventHandler.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "script/Cell.h"
#include "script/Names.h"

namespace world {

ScriptScope::ScriptScope(rt::Ref<rt::StringMap> vars_, rt::Ref<script::Locals> locals_, bool keepNull_)
    : vars(std::move(vars_)), locals(std::move(locals_)), keepNull(keepNull_) {}

rt::Dynamic ScriptScope::eval(const rt::String& text) {
    return quonda::eventscript::EventHandler::evalOrThrow(text, vars, locals);
}

rt::String ScriptScope::parseString(const rt::String& text) {
    return quonda::eventscript::EventHandler::evalStringString(text, vars, locals, keepNull);
}

rt::Ref<script::Locals> ScriptScope::makeLocals(const rt::Ref<rt::StringMap>& vars, bool keepNull) {
    auto locals = rt::make<script::Locals>();
    // The scope takes the same map that is filled below, not a copy. Text run through eval can
    // therefore call eval and parseString itself, and sees locals added later.
    auto scope = rt::make<ScriptScope>(vars, locals, keepNull);
    setLocal(locals.get(), "eval", rt::bindMethod(scope, &ScriptScope::eval));
    setLocal(locals.get(), "parseString", rt::bindMethod(scope, &ScriptScope::parseString));
    return locals;
}

void ScriptScope::setLocal(script::Locals* locals, const char* name, const rt::Dynamic& value) {
    // Locals are keyed by interned names and hold cells, so a bare value must be wrapped before it
    // is put.
    locals->put(script::Names::intern(name), rt::Dynamic(rt::make<script::Cell>(value)));
}

void ScriptScope::reflect(rt::ClassBuilder<ScriptScope>& c) {
    c.name("world.ScriptScope")
        .ctor<rt::Ref<rt::StringMap>, rt::Ref<script::Locals>, bool>()
        .field("vars", &ScriptScope::vars)
        .field("locals", &ScriptScope::locals)
        .field("keepNull", &ScriptScope::keepNull)
        .method("eval", &ScriptScope::eval)
        .method("parseString", &ScriptScope::parseString);
}

}  // namespace world
