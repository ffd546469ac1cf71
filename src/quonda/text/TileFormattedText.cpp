#include "quonda/text/TileFormattedText.h"

#include "runtime/ClassBuilder.h"

namespace quonda::text {

void TileFormattedText::reset() {}

void TileFormattedText::reflect(rt::ClassBuilder<TileFormattedText>& c) {
    c.name("com.brellwick.quonda.text.TileFormattedText").noCtor().staticMethod("reset", &TileFormattedText::reset);
}

}  // namespace quonda::text
