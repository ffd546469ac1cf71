#include "quonda/tile/Tile.h"

#include <utility>

#include "platform/Xml.h"
#include "quonda/EventHandler.h"
#include "quonda/IXml.h"
#include "quonda/common/Assets.h"
#include "quonda/common/TraceOutput.h"
#include "quonda/tile/AutoTileBitmap.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace quonda::tile {

// Never destroyed, as the other registries of definitions.
rt::Dynamic& Tile::tiles = *new rt::Dynamic();

namespace {

rt::String resolvedSheet(const rt::String& folder, const rt::Dynamic& name) {
    EventHandler::ensureStatics();
    if (EventHandler::getResource.isNull()) return EventHandler::defaultGetResource(folder, rt::toText(name));
    return rt::toText(rt::call(EventHandler::getResource, {rt::Dynamic(folder), name}));
}

int32_t sizeOr(IXml& xml, const char* name) {
    return xml.exists(rt::String(name)) ? EventHandler::parseInt(xml.get(rt::String(name))) : Tile::DEFAULT_SIZE;
}

}  // namespace

Tile::Tile(rt::String id_, rt::String path_, rt::Ref<platform::Xml> xml_)
    : id(std::move(id_)), path(std::move(path_)), xml(std::move(xml_)) {
    const rt::Dynamic named = rt::checkNotNull(xml.get())->get(rt::String("sheet"));
    if (!named.isNull())
        common::Assets::loadImageCached(resolvedSheet(path, named), rt::bindMethod(this, &Tile::sheetLoaded));
}

void Tile::sheetLoaded(const rt::Dynamic& image) {
    sheet = image;
}

void Tile::setTile(const rt::String& id, const rt::Ref<platform::Xml>& element, const rt::String& path) {
    if (!tiles.as<rt::StringMap>()) tiles = rt::Dynamic(rt::make<rt::StringMap>());
    rt::StringMap& all = *tiles.as<rt::StringMap>();
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(id));
    if (all.exists(key))
        common::TraceOutput::trace(rt::Dynamic("Overwrite Tile: " + key.str()),
                                   common::TraceOutput::position("Tile.cpp", 0, "Tile", "setTile"));
    const rt::Dynamic equals = rt::checkNotNull(element.get())->get(rt::String("equals"));
    if (!equals.isNull()) {
        const rt::Dynamic other = all.get(rt::StringMap::keyOf(equals));
        if (!other.isNull()) all.set(key, other);
        return;
    }
    all.set(key, rt::Dynamic(rt::make<Tile>(id, path, element)));
}

rt::Ref<Tile> Tile::get(const rt::String& id) {
    auto* all = tiles.as<rt::StringMap>();
    return all ? all->get(rt::StringMap::keyOf(rt::Dynamic(id))).asRef<Tile>() : nullptr;
}

bool Tile::exists(const rt::String& id) {
    return get(id) != nullptr;
}

void Tile::loadTilesheet(const rt::String& key, const rt::Ref<IXml>& xml) {
    IXml& view = *rt::checkNotNull(xml.get());
    AutoTileBitmap::get(key, sizeOr(view, "width"), sizeOr(view, "height"), xml);
}

void Tile::reflect(rt::ClassBuilder<Tile>& c) {
    c.name("com.brellwick.quonda.tile.Tile")
        .ctor<rt::String, rt::String, rt::Ref<platform::Xml>>()
        .field("id", &Tile::id)
        .field("path", &Tile::path)
        .field("xml", &Tile::xml)
        .field("sheet", &Tile::sheet)
        .method("sheetLoaded", &Tile::sheetLoaded)
        .constant("DEFAULT_SIZE", rt::Dynamic(DEFAULT_SIZE))
        .staticField("tiles", &Tile::tiles)
        .staticMethod("setTile", &Tile::setTile)
        .staticMethod("get", &Tile::get)
        .staticMethod("exists", &Tile::exists)
        .staticMethod("loadTilesheet", &Tile::loadTilesheet);
}

}  // namespace quonda::tile
