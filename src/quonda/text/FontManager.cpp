/*
 * Keeps fonts in observable holders, so that replacing a font reaches displays through the holder
 * they already have. set finds or makes the holder for a name and puts the font in it; the default
 * font lives in a second holder, which is updated alongside.
 */
#include "quonda/text/FontManager.h"

#include "quonda/common/mutable/Mutable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/StringMap.h"

namespace quonda::text {

// Never destroyed: displays may still read them while statics are torn down.
rt::Ref<common::mutable_::Mutable>& FontManager::defaultFont =
    *new rt::Ref<common::mutable_::Mutable>(rt::make<common::mutable_::Mutable>());
rt::Ref<rt::StringMap>& FontManager::font_map = *new rt::Ref<rt::StringMap>(rt::make<rt::StringMap>());

void FontManager::set(const rt::String& name, const rt::Dynamic& font) {
    // Both statics are exposed as reflected fields and could be null here, so each is made again
    // when needed.
    if (!font_map) font_map = rt::make<rt::StringMap>();
    const rt::String key = rt::StringMap::keyOf(rt::Dynamic(name));
    rt::Ref<common::mutable_::Mutable> entry = font_map->get(key).asRef<common::mutable_::Mutable>();
    if (!entry) {
        entry = rt::make<common::mutable_::Mutable>();
        font_map->set(key, rt::Dynamic(entry));
    }
    // The existing holder is changed in place rather than replaced; a new holder would leave
    // listeners attached to the old one.
    entry->set(font);
    if (key.view() == "default") {
        if (!defaultFont) defaultFont = rt::make<common::mutable_::Mutable>();
        defaultFont->set(font);
    }
}

void FontManager::reflect(rt::ClassBuilder<FontManager>& c) {
    c.name("com.brellwick.quonda.text.FontManager")
        .noCtor()
        .staticField("defaultFont", &FontManager::defaultFont)
        .staticField("font_map", &FontManager::font_map)
        .staticMethod("set", &FontManager::set);
}

}  // namespace quonda::text
