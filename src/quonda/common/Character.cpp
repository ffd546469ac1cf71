/*
 * Holds the metrics of one glyph, partly scaled and partly raw. The constructor multiplies the
 * offsets and the advance by the font's internal scales once, while x, y, width and height stay
 * the integers of the element, and getWidth and getHeight scale at each call. Kerning amounts are
 * scaled as they are added, so the offset and advance getters can simply sum stored figures.
 */
#include "quonda/common/Character.h"

#include <cmath>

#include "platform/Xml.h"
#include "quonda/common/CharacterPos.h"
#include "quonda/common/Font.h"
#include "quonda/common/FontAttributes.h"
#include "runtime/ClassBuilder.h"
#include "runtime/IntMap.h"

namespace quonda::common {

Character::Character(const rt::Ref<platform::Xml>& element, const rt::Ref<Font>& font) : font(font) {
    // Returning here leaves kernings null, so later addKerning calls are dropped and getKerning
    // gives 0. The font is already set by the initializer.
    if (!element) return;
    const double sx = font ? font->internalScaleX : 1.0;
    const double sy = font ? font->internalScaleY : 1.0;
    id = intAttr(element.get(), "id");
    xoffset = floatAttr(element.get(), "xoffset") * sx;
    yoffset = floatAttr(element.get(), "yoffset") * sy;
    xadvance = floatAttr(element.get(), "xadvance") * sx;
    x = intAttr(element.get(), "x");
    y = intAttr(element.get(), "y");
    width = intAttr(element.get(), "width");
    height = intAttr(element.get(), "height");
    kernings = rt::make<rt::IntMap>();
}

void Character::addKerning(int32_t code, double amount) {
    // The horizontal scale matches the one in xoffset and xadvance, to which the amount is added
    // later: -2 at a scale of 0.5 is kept as -1.
    if (kernings) kernings->set(code, rt::Dynamic(amount * (font ? font->internalScaleX : 1.0)));
}

double Character::getKerning(int32_t code) const {
    if (!kernings) return 0;
    const rt::Dynamic v = kernings->get(code);
    // A code without a number in the map counts as no kerning. Scripts can reach the map through
    // its reflected field, so the kind is checked.
    return v.isNumber() ? v.asNumber() : 0;
}

// The same kerning goes into the offset and the advance, so a glyph and whatever follows it shift
// together.
double Character::getXOffset(int32_t previous) const {
    return xoffset + getKerning(previous);
}

double Character::getXAdvance(int32_t previous) const {
    return xadvance + getKerning(previous);
}

bool Character::isDisplayable() {
    // The raw size is tested, so a small font scale does not hide a glyph.
    return width >= 1 && height >= 1;
}

double Character::getWidth() const {
    const double w = width * (font ? font->internalScaleX : 1.0);
    // Scaling comes before rounding: a width of 5 at a scale of 0.5 is 2.5 and reads as 3 while
    // ROUND is on.
    return CharacterPos::ROUND ? std::floor(w + 0.5) : w;
}

double Character::getHeight() const {
    const double h = height * (font ? font->internalScaleY : 1.0);
    return CharacterPos::ROUND ? std::floor(h + 0.5) : h;
}

// The -1 defaults are repeated for scripts because a member pointer does not carry C++ default
// arguments.
void Character::reflect(rt::ClassBuilder<Character>& c) {
    c.name("com.brellwick.quonda.text.Character")
        .ctor<rt::Ref<platform::Xml>, rt::Ref<Font>>()
        .field("id", &Character::id)
        .field("xoffset", &Character::xoffset)
        .field("yoffset", &Character::yoffset)
        .field("xadvance", &Character::xadvance)
        .field("x", &Character::x)
        .field("y", &Character::y)
        .field("width", &Character::width)
        .field("height", &Character::height)
        .field("font", &Character::font)
        .field("kernings", &Character::kernings)
        .field("userData", &Character::userData)
        .method("addKerning", &Character::addKerning)
        .method("getKerning", &Character::getKerning)
        .method("getXOffset", &Character::getXOffset, {rt::Dynamic(-1)})
        .method("getYOffset", &Character::getYOffset)
        .method("getXAdvance", &Character::getXAdvance, {rt::Dynamic(-1)})
        .method("isDisplayable", &Character::isDisplayable)
        .method("getWidth", &Character::getWidth)
        .method("getHeight", &Character::getHeight);
}

}  // namespace quonda::common
