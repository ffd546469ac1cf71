/*
 * Reads effect definitions from XML and keeps them in a registry by id. load builds a definition,
 * whose constructor takes each setting from an attribute and each script from a child element, and
 * then registers it; get, find and exists look it up, and create starts an effect from it. Scripts
 * are held parsed and are turned into trees, or back, when script code reads or sets them. The
 * registry is one static map that script code can also replace or clear, so each use allows for a
 * null map and lookups allow for foreign values.
 */
#include "quonda/particles/ParticleInfo.h"

#include <string>

#include "platform/Xml.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/common/Utils.h"
#include "quonda/data/ModHandler.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/eventscript/XmlPath.h"
#include "quonda/particles/ParticleDisplayable.h"
#include "quonda/particles/ParticleSystem.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "quonda/tile/Tile.h"
#include "runtime/ClassBuilder.h"
#include "runtime/NativeIterator.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"
#include "script/TreeReader.h"
#include "script/TreeValues.h"

namespace quonda::particles {

using data::ModHandler;
using eventscript::EventHandler;
using eventscript::IXml;
using eventscript::XmlPath;

// Allocated with new and not deleted, so no static destructor releases the definitions while the
// program exits.
rt::Ref<rt::StringMap>& ParticleInfo::map = *new rt::Ref<rt::StringMap>();

namespace {

// The first child element of that name in the merged view (the element's own before the
// parent's, or the parent's first when appending), or null.
rt::Ref<platform::Xml> firstChild(IXml& xml, const char* name) {
    // The view may yield a path object wrapping the element or the bare element, so both are
    // tried; no match ends as null.
    const rt::Dynamic first = rt::NativeIterator::first(xml.elementPathsNamed(rt::String(name)));
    if (auto* path = first.as<XmlPath>()) return path->xml;
    return rt::Ref<platform::Xml>(first.as<platform::Xml>());
}

// A number attribute: absent gives the default, text without a leading number NaN.
double floatAttr(IXml& xml, const char* name, double absent) {
    const rt::String key(name);
    return xml.exists(key) ? EventHandler::parseFloat(xml.get(key).isNull() ? rt::String("") : xml.get(key)) : absent;
}

// A missing script reads as null.
rt::Dynamic treeOf(const ParticleInfo::Script& s) {
    return s ? script::TreeValues::expr(s.get()) : rt::Dynamic();
}

ParticleInfo::Script exprOf(const rt::Dynamic& v) {
    return script::TreeReader::expr(v);
}

// The line is a parameter because __LINE__ written in here would report this helper instead of the
// caller.
void say(const std::string& text, int32_t line, const char* method) {
    common::TraceOutput::trace(
        rt::Dynamic(rt::String(text)),
        common::TraceOutput::position("quonda/particles/ParticleInfo.cpp", line, ParticleInfo::kClassName, method));
}

}  // namespace

ParticleInfo::ParticleInfo(rt::String id_, rt::Ref<IXml> xml_) : id(std::move(id_)), xml(std::move(xml_)) {
    // Without XML the defaults of the header stand, which lets a script make an empty definition
    // and fill it in.
    if (!xml) return;
    IXml& x = *xml;
    const rt::String sheetName = x.get(rt::String("sheet"));
    if (!sheetName.isNull()) {
        // The path is resolved from where the sheet attribute was found, which in a merged view
        // may be the parent's file and not the element's own.
        const rt::String path = ModHandler::getResource(x.getPathForAttr(rt::String("sheet")), sheetName);
        sheet =
            rt::Dynamic(tile::AutoTileBitmap::get(path, tile::Tile::DEFAULT_SIZE, tile::Tile::DEFAULT_SIZE, nullptr));
    }
    if (x.exists(rt::String("color"))) {
        const rt::String text = x.get(rt::String("color"));
        // The attribute is hex without a prefix: "FF8000" is read as 0xFF8000.
        const uint32_t value =
            uint32_t(EventHandler::parseInt(rt::String("0x" + (text.isNull() ? std::string() : text.str()))));
        // Forces the alpha byte to full, so 0x00FF8000 becomes 0xFFFF8000; as a signed int this is
        // negative, which is fine for code that only shifts and masks it.
        color = int32_t(value | 0xFF000000u);
    }
    // The defaults given here repeat those in the header; change both together, or definitions
    // with and without XML will differ.
    white = floatAttr(x, "white", 255);
    gravityX = floatAttr(x, "gravityX", 0);
    gravityY = floatAttr(x, "gravityY", 0);
    gravityZ = floatAttr(x, "gravityZ", 0);
    power = floatAttr(x, "power", 0);
    spawnCount = EventHandler::parseInt(x.get(rt::String("spawnCount")));
    if (rt::Ref<platform::Xml> e = firstChild(x, "init")) init = parse(e, {});
    if (rt::Ref<platform::Xml> e = firstChild(x, "updatePos")) updatePos = parse(e, {});
    if (rt::Ref<platform::Xml> e = firstChild(x, "spawn")) {
        spawn = parse(e, {});
        // The tile cell scripts are attributes of the same spawn element, so without that element
        // they stay null as well.
        spawnX = parse(e, rt::String("x"));
        spawnY = parse(e, rt::String("y"));
    }
    animation = x.get(rt::String("animation"));
    fps = floatAttr(x, "fps", 10);
    // Only the exact text "false" turns this off; a missing attribute or a "0" leaves it on.
    linkRotation = x.get(rt::String("linkRotation")) != rt::String("false");
}

rt::Ref<ParticleSystem> ParticleInfo::create() {
    // The effect gets this very definition, not a copy, and with no drawable given it makes its
    // own.
    return rt::make<ParticleSystem>(rt::Ref<ParticleInfo>(this), nullptr);
}

ParticleInfo::Script ParticleInfo::parse(const rt::Ref<platform::Xml>& node, const rt::String& attribute) {
    try {
        return EventHandler::parseXml(node, attribute);
    } catch (...) {
        common::Utils::printStackTrace(rt::currentErrorValue());
        return nullptr;
    }
}

rt::Ref<ParticleInfo> ParticleInfo::load(const rt::Ref<IXml>& xml) {
    if (!map) map = rt::make<rt::StringMap>();
    // Unlike the constructor, this insists on a view, as the id comes from it. Registration waits
    // until the definition is complete, so a constructor that throws replaces nothing.
    auto info = rt::make<ParticleInfo>(rt::checkNotNull(xml.get())->get(rt::String("id")), xml);
    // A definition's scripts may have dropped the registry while it was read.
    if (!map) map = rt::make<rt::StringMap>();
    if (map->exists(info->id)) say("Overwrite Particles: " + info->id.str(), __LINE__, "load");
    // From here on lookups of the id give the new definition.
    map->set(info->id, rt::Dynamic(info));
    return info;
}

rt::Ref<ParticleInfo> ParticleInfo::find(const rt::String& id) {
    if (id.isNull() || !map) return nullptr;
    // The map is open to scripts, so an entry of another type counts as not found.
    return rt::Ref<ParticleInfo>(map->get(id).as<ParticleInfo>());
}

rt::Ref<ParticleInfo> ParticleInfo::get(const rt::String& id) {
    // No id means no effect was asked for, so nothing is traced.
    if (id.isNull() || id.view().empty()) return nullptr;
    rt::Ref<ParticleInfo> found = find(id);
    if (!found) say("No Particles found: " + id.str(), __LINE__, "get");
    return found;
}

bool ParticleInfo::exists(const rt::String& id) {
    // Tests only that the key is there; for an entry of another type this is true while find gives
    // null.
    return !id.isNull() && map && map->exists(id);
}

void ParticleInfo::reset() {
    // Definitions held elsewhere live on; the next load makes a fresh map.
    map = nullptr;
}

rt::Dynamic ParticleInfo::get_init() const {
    return treeOf(init);
}
void ParticleInfo::set_init(const rt::Dynamic& v) {
    // Converts the tree once, on assignment, and replaces the whole script; the other setters work
    // the same way.
    init = exprOf(v);
}
rt::Dynamic ParticleInfo::get_spawn() const {
    return treeOf(spawn);
}
void ParticleInfo::set_spawn(const rt::Dynamic& v) {
    spawn = exprOf(v);
}
rt::Dynamic ParticleInfo::get_spawnX() const {
    return treeOf(spawnX);
}
void ParticleInfo::set_spawnX(const rt::Dynamic& v) {
    spawnX = exprOf(v);
}
rt::Dynamic ParticleInfo::get_spawnY() const {
    return treeOf(spawnY);
}
void ParticleInfo::set_spawnY(const rt::Dynamic& v) {
    spawnY = exprOf(v);
}
rt::Dynamic ParticleInfo::get_updatePos() const {
    return treeOf(updatePos);
}
void ParticleInfo::set_updatePos(const rt::Dynamic& v) {
    updatePos = exprOf(v);
}

// Script names do not always match the C++ ones: "_get" is find, the lookup that does not trace.
// The five scripts are computed fields because their native type has to be converted on every
// access.
void ParticleInfo::reflect(rt::ClassBuilder<ParticleInfo>& c) {
    using P = ParticleInfo;
    c.name(kClassName)
        .ctor<rt::String, rt::Ref<IXml>>({rt::Dynamic(), rt::Dynamic()})
        .field("id", &P::id)
        .field("xml", &P::xml)
        .field("linkRotation", &P::linkRotation)
        .field("sheet", &P::sheet)
        .field("color", &P::color)
        .field("white", &P::white)
        .field("gravityX", &P::gravityX)
        .field("gravityY", &P::gravityY)
        .field("gravityZ", &P::gravityZ)
        .field("power", &P::power)
        .field("spawnCount", &P::spawnCount)
        .computedField("init", &P::get_init, &P::set_init)
        .computedField("spawn", &P::get_spawn, &P::set_spawn)
        .computedField("spawnX", &P::get_spawnX, &P::set_spawnX)
        .computedField("spawnY", &P::get_spawnY, &P::set_spawnY)
        .computedField("updatePos", &P::get_updatePos, &P::set_updatePos)
        .field("animation", &P::animation)
        .field("fps", &P::fps)
        .method("create", &P::create)
        .staticField("map", &P::map)
        .staticMethod("load", &P::load)
        .staticMethod("get", &P::get)
        .staticMethod("_get", &P::find)
        .staticMethod("exists", &P::exists)
        .staticMethod("reset", &P::reset)
        .staticMethod(
            "parse", +[](const rt::Ref<platform::Xml>& node, const rt::String& attribute) {
                // Wrapped so that script code gets a tree, as from the script fields, and not the
                // native expression.
                return treeOf(parse(node, attribute));
            });
}

}  // namespace quonda::particles
