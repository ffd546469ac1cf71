#pragma once

#include <cstdint>

#include "quonda/renderer/QuadRenderable.h"

namespace rt {
class ArrayObj;
}
namespace quonda::display {
class Rectangle2D;
}

namespace quonda::common {
class Font;
}

namespace quonda::text {

class CharacterPlacer;

// One batch of glyph quads: one quad per placed glyph, cut from the font's page image. Each
// vertex carries x, y, u, v and the glyph's index within the batch.
class Text : public renderer::QuadRenderable {
    RT_CLASS(Text)
public:
    // The union of the glyph quads; (0, 0, 0, 0) without glyphs.
    rt::Ref<display::Rectangle2D> bounds;

    Text(const rt::Ref<common::Font>& font, const rt::Ref<rt::ArrayObj>& chars);

    // Reuses the batch for another list of positions, resizing it when the count differs.
    void update(const rt::Ref<common::Font>& font, const rt::Ref<rt::ArrayObj>& chars);
    // Rewrites every quad and the bounds; the batch must hold one quad per position.
    void updateQuads(const rt::Ref<common::Font>& font, const rt::Ref<rt::ArrayObj>& chars);

    // Lays the text out through the placer and appends its displayable glyphs to out; the
    // caller brackets it with the placer's reset and finish.
    static void placeCharacters(const rt::Ref<rt::ArrayObj>& out, const rt::Ref<common::Font>& font,
                                const rt::String& text, const rt::Ref<CharacterPlacer>& placer, double scale = 1.0);
    static int32_t quadCount(const rt::Ref<rt::ArrayObj>& chars);
};

}  // namespace quonda::text
