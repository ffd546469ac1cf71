#pragma once

#include <cstdint>

#include "quonda/display/ManagedDisplayable.h"
#include "runtime/String.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::text {

class CharacterPlacer;
class Text;

// The drawable of plain text: a string laid out by a placer into one batch of glyph quads,
// drawn opaque in one colour with the font shader.
class TextDisplayable : public display::ManagedDisplayable {
    RT_CLASS(TextDisplayable)
public:
    rt::Ref<Text> text;
    // The font to follow (an observable holding a Font).
    rt::Ref<common::mutable_::Mutable> font;
    double size = 0;
    int32_t color = 0;
    rt::Ref<CharacterPlacer> placer;
    rt::String text_;

    TextDisplayable(double width, bool multiline, const rt::String& text, int32_t alignment = 0, bool wordWrap = true);

    // Lays the string out; nothing happens for the string already shown.
    void setText(const rt::String& s);
    rt::String getText() const { return text_; }

    bool canRender() override;
    void render(platform::Framebuffer* g, renderer::Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                renderer::BlendMode* blend) override;
    rt::Ref<display::Rectangle2D> getBounds() override;
    void destroy() override;
};

}  // namespace quonda::text
