/*
 * Adds the inline elements and registered text tags of tiled text to a typewriter text. The
 * constructor first builds the base without text and then sets the text itself, so that the parse
 * reaches startCustomTag of this class. Each tag goes to RevealText first and to the shared
 * tileCustomTag only if it was not taken there.
 */
#include "quonda/text/TileRevealText.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/event/Event.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/TileFormattedText.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"
#include "runtime/ObjectMap.h"

namespace quonda::text {

TileRevealText::TileRevealText(const rt::Dynamic& controls, double width, bool multiline, const rt::String& text,
                               int32_t alignment, bool wordWrap, double linePadding)
    : RevealText(NoText{}, controls, width, multiline, alignment, wordWrap, linePadding) {
    if (!text.isNull()) setText(text);
}

bool TileRevealText::startCustomTag(const rt::String& tag, const rt::String& parameter,
                                    const rt::Ref<rt::ObjectMap>& map, const rt::Dynamic& insert) {
    // A tag that RevealText takes never reaches MAPPING, so a function registered under such a
    // name does not run in this kind of text.
    if (RevealText::startCustomTag(tag, parameter, map, insert)) return true;
    return TileFormattedText::tileCustomTag(format, tag, parameter, map, insert);
}

void TileRevealText::reflect(rt::ClassBuilder<TileRevealText>& c) {
    c.name("com.brellwick.quonda.text.TileRevealText")
        .parent<RevealText>()
        .ctor<rt::Dynamic, double, bool, rt::String, int32_t, bool, double>(
            {rt::Dynamic(0), rt::Dynamic(true), rt::Dynamic(0.0)})
        .method("startCustomTag", &TileRevealText::startCustomTag);
}

}  // namespace quonda::text
