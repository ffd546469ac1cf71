/*
 * Gives an inline object a glyph-like box, so that text layout can treat it as a character:
 * updateFont derives the offset and size from the object's height and the font's metrics.
 */
#include "quonda/text/DisplayCharacter.h"

#include <algorithm>

#include "platform/Xml.h"
#include "quonda/common/Font.h"
#include "quonda/common/FontAttributes.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"
#include "runtime/ScriptException.h"

namespace quonda::text {

using common::Character;
using common::Font;
using common::roundInt;

DisplayCharacter::DisplayCharacter(const rt::Ref<Font>& font_) : Character(nullptr, font_) {
    id = -1;
    x = y = 0;
}

void DisplayCharacter::updateFont(const rt::Ref<Font>& f, double h) {
    Font* fp = rt::checkNotNull(f.get());
    font = f;
    // With lineHeight 40 and baseline 0.8, h = 20 gives an offset of 12, and h = -10 gives 15.
    yoffset = h < 0 ? roundInt((h + fp->lineHeight) * 0.5) : roundInt(fp->baseline * fp->lineHeight - h);
    // A zero internal scale yields a zero size instead of a division by zero.
    width = fp->internalScaleX != 0 ? roundInt(xadvance / fp->internalScaleX) : 0;
    height = fp->internalScaleY != 0 ? roundInt(std::max(h, 0.0) / fp->internalScaleY) : 0;
}

void DisplayCharacter::reflect(rt::ClassBuilder<DisplayCharacter>& c) {
    c.name("com.brellwick.quonda.text.DisplayCharacter")
        .parent<Character>()
        .ctor<rt::Ref<Font>>()
        .method("isDisplayable", &DisplayCharacter::isDisplayable)
        .method("updateFont", &DisplayCharacter::updateFont);
}

}  // namespace quonda::text
