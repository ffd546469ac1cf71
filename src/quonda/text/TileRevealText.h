#pragma once

#include "quonda/text/RevealText.h"

namespace quonda::text {

// A typewriter text with the inline images, tiles, key glyphs and links of tiled text.
class TileRevealText : public RevealText {
    RT_CLASS(TileRevealText)
public:
    TileRevealText(const rt::Dynamic& controls, double width, bool multiline, const rt::String& text,
                   int32_t alignment = 0, bool wordWrap = true, double linePadding = 0);

    bool startCustomTag(const rt::String& tag, const rt::String& parameter, const rt::Ref<rt::ObjectMap>& map,
                        const rt::Dynamic& insert) override;
};

}  // namespace quonda::text
