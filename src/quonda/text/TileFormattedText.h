#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "quonda/text/FormattedText.h"

namespace rt {
class StringMap;
}

namespace quonda::text {

class TextFormat;

// Formatted text with inline images, tiles, key glyphs and links, and the registry of
// text-producing tags (MAPPING): a registered tag is replaced by its function's text.
class TileFormattedText : public FormattedText {
    RT_CLASS(TileFormattedText)
public:
    // Tag name -> function (parameter) -> any value whose text is inserted.
    static rt::Ref<rt::StringMap>& MAPPING;

    TileFormattedText(const rt::Dynamic& controls, double width, bool wrap, const rt::String& text,
                      int32_t alignment = 0, bool wordWrap = true);

    bool startCustomTag(const rt::String& tag, const rt::String& parameter, const rt::Ref<rt::ObjectMap>& map,
                        const rt::Dynamic& insert) override;

    // True when an element glyph was placed for the tag ("image", "tile", "key", "link").
    static bool tileCustomTag(const rt::Ref<TextFormat>& format, const rt::String& tag, const rt::String& parameter,
                              const rt::Ref<rt::ObjectMap>& map, const rt::Dynamic& insert);
    // The parameters of an element ({fps, hsv, height, scaleX, scaleY, anim, color}).
    static rt::Dynamic getParams(const rt::Dynamic& pieces, double defaultHeight);
    static void reset();

    // The pieces of a parameter, split at single spaces.
    static std::vector<std::string> split(std::string_view s, char by);
};

}  // namespace quonda::text
