#include "quonda/text/ScriptTextHandler.h"

#include "quonda/text/CharacterPlacer.h"
#include "runtime/ClassInfo.h"
#include "runtime/ObjectMap.h"
#include "runtime/Reflect.h"
#include "runtime/Values.h"

namespace quonda::text {

bool ScriptTextHandler::implementedBy(const rt::Dynamic& o) {
    const rt::RefObj* obj = o.asObject();
    if (!obj) return false;
    const rt::ClassInfo* c = obj->classInfo();
    for (const char* name : {"createPlacer", "startCustomTag", "endCustomTag", "getControls"})
        if (!rt::hasMember(o, name) && !(c && c->findMember(name))) return false;
    return true;
}

rt::Ref<CharacterPlacer> ScriptTextHandler::createPlacer(double width, bool multiline, int32_t alignment, bool wordWrap,
                                                         double linePadding) {
    // By name: the handler is a script's own object; these are its members.
    return rt::callMethod(*object_, "createPlacer",
                          rt::Args({rt::Dynamic(width), rt::Dynamic(multiline), rt::Dynamic(alignment),
                                    rt::Dynamic(wordWrap), rt::Dynamic(linePadding)}))
        .asRef<CharacterPlacer>();
}

bool ScriptTextHandler::startCustomTag(const rt::String& tag, const rt::String& parameter,
                                       const rt::Ref<rt::ObjectMap>& map, const rt::Dynamic& insert) {
    // By name: the handler is a script's own object; these are its members.
    return rt::toBool(
        rt::callMethod(*object_, "startCustomTag",
                       rt::Args({rt::Dynamic(tag), parameter.isNull() ? rt::Dynamic() : rt::Dynamic(parameter),
                                 rt::Dynamic(map), insert})));
}

bool ScriptTextHandler::endCustomTag(const rt::String& tag) {
    // By name: the handler is a script's own object; these are its members.
    return rt::toBool(rt::callMethod(*object_, "endCustomTag", rt::Args({rt::Dynamic(tag)})));
}

rt::Dynamic ScriptTextHandler::getControls() {
    // By name: the handler is a script's own object; these are its members.
    return rt::callMethod(*object_, "getControls", rt::Args());
}

}  // namespace quonda::text
