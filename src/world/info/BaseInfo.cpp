/*
 * Builds definitions and keeps the registry that finds them by kind and id. Building sets up the
 * script locals, runs the virtual init and then the element's infoInit scripts. It does not
 * register the result, which is a separate call to loadInfo. All lookups share one map of maps
 * that is made on demand and dropped as a whole by reset.
 */
#include "world/info/BaseInfo.h"

#include <string>
#include <vector>

#include "platform/MainThread.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "runtime/AnonObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "world/state/GameFlags.h"
#include "world/info/ScriptScope.h"
#include "world/base/WorldTrace.h"
#include "world/info/XmlRead.h"

namespace world {

// The handle is allocated and not deleted, so no destructor runs for it at program exit.
rt::Ref<rt::StringMap>& BaseInfo::map = *new rt::Ref<rt::StringMap>();

BaseInfo::BaseInfo(rt::String id_, rt::String type_, rt::Ref<quonda::eventscript::IXml> xml_)
    : id(std::move(id_)), xml(std::move(xml_)), type(std::move(type_)) {}

void BaseInfo::init(const rt::Ref<rt::StringMap>&, const rt::Ref<script::Locals>&) {}

void BaseInfo::build() {
    QUONDA_MAIN_THREAD();
    params = rt::Dynamic(rt::make<rt::AnonObj>());
    // The globals are read once: a later load's fresh map is not this definition's.
    const rt::Ref<rt::StringMap> vars = quonda::data::ModHandler::vars;
    rt::Ref<script::Locals> locals = ScriptScope::makeLocals(vars, true);
    // Set before init, so scripts that init runs can already reach the definition as "this".
    ScriptScope::setLocal(locals.get(), "this", rt::Dynamic(rt::Ref<BaseInfo>(this)));
    init(vars, locals);
    // Read after init, so an element put in place by init's scripts is the one used. The local
    // reference keeps it alive while the scripts below run. A definition without an element is
    // complete at this point.
    const rt::Ref<quonda::eventscript::IXml> view = xml;
    if (!view) return;
    const std::vector<rt::Ref<platform::Xml>> scripts = XmlRead::children(*view, "infoInit");
    // A view lists the element's own children before its parent's, so going backwards runs the
    // inherited scripts first and lets the element's own override them.
    for (auto it = scripts.rbegin(); it != scripts.rend(); ++it)
        quonda::eventscript::EventHandler::executeOrThrow(*it, rt::String(), vars, locals);
}

rt::Ref<rt::StringMap> BaseInfo::getInfo(const rt::String& kind, bool create) {
    if (!map) map = rt::make<rt::StringMap>();
    rt::Ref<rt::StringMap> ids(map->get(kind).as<rt::StringMap>());
    // Without create an unknown kind gives null and no entry is added for it, though the outer map
    // has been made by then.
    if (!ids && create) {
        ids = rt::make<rt::StringMap>();
        map->set(kind, rt::Dynamic(ids));
    }
    return ids;
}

void BaseInfo::loadInfo(const rt::Ref<BaseInfo>& info) {
    rt::checkNotNull(info.get());
    rt::Ref<rt::StringMap> ids = getInfo(info->type, true);
    if (ids->exists(info->id)) {
        // An element that extends its own id is meant to replace the earlier definition, so it
        // passes quietly. The new definition wins in either case.
        const rt::String ext = info->xml ? info->xml->get(rt::String("extends")) : rt::String();
        if (ext != info->id)
            WorldTrace::say("Overwrite " + info->type.str() + ": " + info->id.str(), "BaseInfo", "loadInfo", __LINE__);
    }
    ids->set(info->id, rt::Dynamic(info));
}

rt::Ref<BaseInfo> BaseInfo::find(const rt::String& kind, const rt::String& id) {
    if (id.isNull()) return nullptr;
    // Looking up never makes a kind's map.
    if (!map) return nullptr;
    rt::StringMap* ids = map->get(kind).as<rt::StringMap>();
    if (!ids) return nullptr;
    return rt::Ref<BaseInfo>(ids->get(id).as<BaseInfo>());
}

rt::Ref<BaseInfo> BaseInfo::get(const rt::String& kind, const rt::String& id) {
    rt::Ref<BaseInfo> info = find(kind, id);
    // A null or empty id counts as "none asked for" and stays silent. Any other id that is not
    // found is logged and raises the global error flag, yet the caller still gets null.
    if (!info && !id.isNull() && !id.view().empty()) {
        WorldTrace::say("No " + kind.str() + " found: " + id.str(), "BaseInfo", "get", __LINE__);
        GameFlags::error = true;
    }
    return info;
}

bool BaseInfo::exists(const rt::String& kind, const rt::String& id) {
    if (id.isNull() || !map) return false;
    rt::StringMap* ids = map->get(kind).as<rt::StringMap>();
    return ids && ids->exists(id);
}

void BaseInfo::reset() {
    // Definitions still referenced elsewhere live on. The next getInfo starts an empty map.
    map = nullptr;
}

void BaseInfo::castFailed() {
    rt::invalidCast();
}

void BaseInfo::reflect(rt::ClassBuilder<BaseInfo>& c) {
    // Scripts know the quiet lookup as "_get". They can also assign "map", so the lookups test it
    // for null each time.
    c.name("world.BaseInfo")
        .noCtor()
        .field("id", &BaseInfo::id)
        .field("xml", &BaseInfo::xml)
        .field("type", &BaseInfo::type)
        .field("params", &BaseInfo::params)
        .method("init", &BaseInfo::init)
        .staticField("map", &BaseInfo::map)
        .staticMethod("getInfo", &BaseInfo::getInfo)
        .staticMethod("loadInfo", &BaseInfo::loadInfo)
        .staticMethod("get", &BaseInfo::get)
        .staticMethod("_get", &BaseInfo::find)
        .staticMethod("exists", &BaseInfo::exists)
        .staticMethod("reset", &BaseInfo::reset);
}

}  // namespace world
