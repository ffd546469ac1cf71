#include "quonda/text/FontManager.h"

#include "quonda/common/mutable/Mutable.h"
#include "runtime/ClassBuilder.h"
#include "runtime/StringMap.h"

namespace quonda::text {

// Never destroyed: displays may still read them while statics are torn down.
rt::Ref<common::mutable_::Mutable>& FontManager::defaultFont =
    *new rt::Ref<common::mutable_::Mutable>(rt::make<common::mutable_::Mutable>());
rt::Ref<rt::StringMap>& FontManager::font_map = *new rt::Ref<rt::StringMap>(rt::make<rt::StringMap>());

void FontManager::reflect(rt::ClassBuilder<FontManager>& c) {
    c.name("com.brellwick.quonda.text.FontManager")
        .noCtor()
        .staticField("defaultFont", &FontManager::defaultFont)
        .staticField("font_map", &FontManager::font_map);
}

}  // namespace quonda::text
