/*
 * Keeps glyph positions unrounded and rounds only when x or y is read, so small moves add up in x_
 * and y_ instead of being lost at each step.
 */
#include "quonda/common/CharacterPos.h"

#include <cmath>

#include "quonda/common/Character.h"
#include "runtime/ClassBuilder.h"

namespace quonda::common {

bool CharacterPos::ROUND = true;

CharacterPos::CharacterPos(const rt::Ref<Character>& character, double x, double y, double scale, int32_t id,
                           int32_t line)
    : character(character), x_(x), y_(y), scale(scale), id(id), line(line) {}

double CharacterPos::snap(double v) {
    // floor is used because std::round takes halves away from zero: here 2.5 gives 3 and -2.5
    // gives -2, so a half goes the same way on both sides of zero.
    return ROUND ? std::floor(v + 0.5) : v;
}

double CharacterPos::get_x() const {
    return snap(x_);
}

double CharacterPos::get_y() const {
    return snap(y_);
}

void CharacterPos::reflect(rt::ClassBuilder<CharacterPos>& c) {
    c.name("com.brellwick.quonda.text.CharacterPos")
        .ctor<rt::Ref<Character>, double, double, double, int32_t, int32_t>()
        .field("character", &CharacterPos::character)
        .property("x", &CharacterPos::x_, &CharacterPos::get_x, &CharacterPos::set_x)
        .property("y", &CharacterPos::y_, &CharacterPos::get_y, &CharacterPos::set_y)
        .field("scale", &CharacterPos::scale)
        .field("id", &CharacterPos::id)
        .field("line", &CharacterPos::line)
        .staticField("ROUND", &CharacterPos::ROUND);
}

}  // namespace quonda::common
