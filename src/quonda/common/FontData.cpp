/*
 * Loads one font by its path: the constructor gives Assets::loadFont a callback bound to
 * fontLoaded, which hands the result to the inherited complete. Scripts can also call fontLoaded
 * by name, and they see the inherited asset as "font".
 */
#include "quonda/common/FontData.h"

#include "quonda/common/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace quonda::common {

FontData::FontData(const rt::String& path) {
    Assets::loadFont(path, rt::bindMethod(this, &FontData::fontLoaded));
}

void FontData::fontLoaded(const rt::Dynamic& font) {
    complete(font);
}

void FontData::reflect(rt::ClassBuilder<FontData>& c) {
    c.name("com.brellwick.quonda.common.FontData")
        .ctor<rt::String>()
        .field("font", &FontData::asset)
        .field("onComplete", &FontData::onComplete)
        .field("loading", &FontData::loading)
        .method("addComplete", &FontData::addComplete)
        .method("fontLoaded", &FontData::fontLoaded);
}

}  // namespace quonda::common
