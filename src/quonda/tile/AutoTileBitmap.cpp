#include "quonda/tile/AutoTileBitmap.h"

#include <utility>

#include "quonda/IXml.h"
#include "quonda/common/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/StringMap.h"

namespace quonda::tile {

// Never destroyed, as the other registries of definitions.
rt::Dynamic& AutoTileBitmap::bitmaps = *new rt::Dynamic();
rt::Dynamic& AutoTileBitmap::xmls = *new rt::Dynamic();

namespace {

rt::StringMap& sheetMap(rt::Dynamic& field) {
    if (!field.as<rt::StringMap>()) field = rt::Dynamic(rt::make<rt::StringMap>());
    return *field.as<rt::StringMap>();
}

}  // namespace

AutoTileBitmap::AutoTileBitmap(rt::String key_, int32_t width_, int32_t height_, rt::Ref<IXml> xml_)
    : key(std::move(key_)), width(width_), height(height_), xml(std::move(xml_)) {}

rt::Ref<AutoTileBitmap> AutoTileBitmap::get(const rt::String& key, int32_t width, int32_t height,
                                            const rt::Ref<IXml>& xml) {
    rt::StringMap& sheets = sheetMap(bitmaps);
    const rt::String k = rt::StringMap::keyOf(rt::Dynamic(key));
    if (rt::Ref<AutoTileBitmap> known = sheets.get(k).asRef<AutoTileBitmap>()) return known;
    auto sheet = rt::make<AutoTileBitmap>(key, width, height, xml);
    sheets.set(k, rt::Dynamic(sheet));
    if (xml) {
        const rt::String name = xml->get(rt::String("name"));
        if (!name.isNull()) sheetMap(xmls).set(name, rt::Dynamic(xml));
    }
    common::Assets::loadImageCached(key, rt::bindMethod(sheet, &AutoTileBitmap::imageLoaded));
    return sheet;
}

rt::Ref<IXml> AutoTileBitmap::getXml(const rt::String& name) {
    auto* named = xmls.as<rt::StringMap>();
    return named ? named->get(rt::StringMap::keyOf(rt::Dynamic(name))).asRef<IXml>() : nullptr;
}

void AutoTileBitmap::imageLoaded(const rt::Dynamic& loaded) {
    image = loaded;
}

void AutoTileBitmap::reflect(rt::ClassBuilder<AutoTileBitmap>& c) {
    c.name("com.brellwick.quonda.tile.AutoTileBitmap")
        .ctor<rt::String, int32_t, int32_t, rt::Ref<IXml>>()
        .field("key", &AutoTileBitmap::key)
        .field("width", &AutoTileBitmap::width)
        .field("height", &AutoTileBitmap::height)
        .field("xml", &AutoTileBitmap::xml)
        .field("image", &AutoTileBitmap::image)
        .method("imageLoaded", &AutoTileBitmap::imageLoaded)
        .staticField("bitmaps", &AutoTileBitmap::bitmaps)
        .staticField("xmls", &AutoTileBitmap::xmls)
        .staticMethod("get", &AutoTileBitmap::get)
        .staticMethod("getXml", &AutoTileBitmap::getXml);
}

}  // namespace quonda::tile
