/*
 * Lays out a plain string when it is set and draws the finished batch on each render. setText runs
 * the placer between its reset and finish, then creates, refills or drops the Text batch;
 * canRender, render and getBounds depend on whether that batch exists. Font and size enter the
 * layout in setText, while the colour is read at each render, so a colour change needs no new
 * layout.
 */
#include "quonda/text/TextDisplayable.h"

#include "platform/Framebuffer.h"
#include "platform/Image.h"
#include "quonda/common/Font.h"
#include "quonda/common/FontManager.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/text/CharacterPlacer.h"
#include "quonda/text/FontShader2D.h"
#include "quonda/text/Text.h"
#include "quonda/text/TextFormat.h"
#include "quonda/text/WrapCharacterPlacer.h"
#include "runtime/ArrayObj.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::text {

using common::Font;
using common::FontManager;
using text::FontShader2D;

TextDisplayable::TextDisplayable(double width, bool multiline, const rt::String& s, int32_t alignment, bool wordWrap)
    : size(TextFormat::SIZE) {
    if (multiline)
        placer = rt::make<WrapCharacterPlacer>(width, alignment, wordWrap);
    else
        placer = rt::make<CharacterPlacer>(width, alignment);
    // Must precede setText, which reads the font to lay the string out. A null string is skipped,
    // as it equals the initial text_.
    font = FontManager::defaultFont;
    if (!s.isNull()) setText(s);
}

void TextDisplayable::setText(const rt::String& s) {
    if (s == text_) return;
    CharacterPlacer* p = rt::checkNotNull(placer.get());
    p->reset();
    auto chars = rt::makeArray();
    rt::Ref<Font> f = font ? font->get().asRef<Font>() : nullptr;
    // Without a font nothing can be laid out: the drawable shows nothing.
    if (f && !s.isNull() && f->size != 0) {
        // The scale is the wanted size over the font's own: size 32 with a font of size 64 gives
        // 0.5. The condition above keeps the divisor from being 0.
        Text::placeCharacters(chars, f, s, placer, size / f->size);
        p->finish();
    }
    // Covers a null or empty string, a missing font and text without displayable glyphs. Dropping
    // the batch is what makes canRender return false.
    if (chars->items.empty()) {
        if (text) {
            text->dispose();
            text = nullptr;
        }
    } else if (!text) {
        text = rt::make<Text>(f, chars);
    } else {
        // The existing batch is refilled rather than replaced, and resized only if the glyph count
        // changed. This comes after finish because the positions are copied into vertices here.
        text->update(f, chars);
    }
    text_ = s;
}

bool TextDisplayable::canRender() {
    return text != nullptr;
}

void TextDisplayable::render(platform::Framebuffer* target, renderer::Matrix2D* transform,
                             renderer::ColorMatrix* colorTransform, renderer::BlendMode* blend) {
    if (!text) return;
    Font* f = font ? font->get().as<Font>() : nullptr;
    // A font without its page image has nothing to draw from.
    if (!f || !f->userData.as<platform::Image>()) return;
    // The target is checked only once there is something to draw. The font and colour have to be
    // set on the shader before the batch is drawn with it.
    platform::graphics4::Graphics* g = &rt::checkNotNull(target)->g4();
    FontShader2D* shader = FontShader2D::get(g, transform, colorTransform, blend);
    shader->setFont(g, f);
    shader->setColor(g, color, false);
    text->render(g);
}

rt::Ref<display::Rectangle2D> TextDisplayable::getBounds() {
    // This is the batch's own rectangle, not a copy, so callers should not modify it.
    if (text) return text->bounds;
    return rt::make<display::Rectangle2D>(0, 0, 0, 0);
}

void TextDisplayable::destroy() {
    if (text) text->dispose();
}

void TextDisplayable::reflect(rt::ClassBuilder<TextDisplayable>& c) {
    using T = TextDisplayable;
    // The two defaults belong to the trailing parameters, alignment and wordWrap, and match those
    // of the C++ declaration.
    c.name("com.brellwick.quonda.text.TextDisplayable")
        .ctor<double, bool, rt::String, int32_t, bool>({rt::Dynamic(0), rt::Dynamic(true)})
        .field("__refCount", &T::refCount)
        .field("text", &T::text)
        .field("font", &T::font)
        .field("size", &T::size)
        .field("color", &T::color)
        .field("placer", &T::placer)
        .field("__text", &T::text_)
        .method("setText", &T::setText)
        .method("getText", &T::getText)
        .method("canRender", &T::canRender)
        .method("render", &T::render)
        .method("getBounds", &T::getBounds)
        .method("destroy", &T::destroy)
        .method("incRef", &T::incRef, {rt::Dynamic::fromInt(1)})
        .method("decRef", &T::decRef, {rt::Dynamic::fromInt(1)});
}

}  // namespace quonda::text
