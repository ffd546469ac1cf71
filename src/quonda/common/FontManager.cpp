/*
 * Hands out fonts through Mutable holders, whose content is replaced while the holder itself
 * stays. defaultFont and the map's "default" entry are two separate holders: set("default") writes
 * both, while get looks only in the map.
 */
#include "quonda/common/FontManager.h"

#include <cmath>

#include "quonda/common/Font.h"
#include "quonda/common/FontAttributes.h"
#include "quonda/common/mutable/Mutable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"

namespace quonda::common {

using common::mutable_::Mutable;

// Never destroyed: displays may still read them while statics are torn down.
rt::Ref<Mutable>& FontManager::defaultFont = *new rt::Ref<Mutable>(rt::make<Mutable>());
rt::Ref<rt::StringMap>& FontManager::font_map = *new rt::Ref<rt::StringMap>(rt::make<rt::StringMap>());

rt::Ref<Mutable> FontManager::get(const rt::String& name) {
    if (!font_map || name.isNull()) return nullptr;
    return font_map->get(name).asRef<Mutable>();
}

void FontManager::set(const rt::String& name, const rt::Dynamic& font) {
    // Scripts can write font_map and defaultFont, so both are made again here when null.
    if (!font_map) font_map = rt::make<rt::StringMap>();
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(name));
    if (key.view() == "default") {
        if (!defaultFont) defaultFont = rt::make<Mutable>();
        defaultFont->set(font);
    }
    rt::Ref<Mutable> entry = font_map->get(key).asRef<Mutable>();
    if (!entry) {
        entry = rt::make<Mutable>();
        font_map->set(key, rt::Dynamic(entry));
    }
    entry->set(font);
}

void FontManager::reset() {
    rt::Ref<Mutable> kept = get(rt::String("default"));
    // This check comes before any entry is emptied, so a failing reset leaves the fonts as they
    // were.
    rt::checkNotNull(kept.get());
    // The font is taken out first because the loop below empties the "default" holder too.
    const rt::Dynamic font = kept->get();
    for (const rt::Dynamic& v : font_map->mapValues())
        if (auto* m = v.as<Mutable>()) m->set(rt::Dynamic());
    set(rt::String("default"), font);
}

int32_t FontManager::lineHeight() {
    rt::checkNotNull(defaultFont.get());
    // Fails both when the holder is missing and when it holds something that is not a Font.
    auto* f = rt::checkNotNull(defaultFont->get().as<Font>());
    return roundInt(f->lineHeight);
}

void FontManager::reflect(rt::ClassBuilder<FontManager>& c) {
    c.name("com.brellwick.quonda.text.FontManager")
        .noCtor()
        .staticField("defaultFont", &FontManager::defaultFont)
        .staticField("font_map", &FontManager::font_map)
        .staticMethod("get", &FontManager::get)
        .staticMethod("set", &FontManager::set)
        .staticMethod("reset", &FontManager::reset)
        .staticMethod("lineHeight", &FontManager::lineHeight);
}

}  // namespace quonda::common
