/*
 * Exposes opacity, rotation and scale as plain properties while the values themselves live in two
 * helper objects, the Transform and the ColorTransform. Getters read the helper's field directly;
 * setters go through the helper's own setter and return its result. Only the visible flag is
 * stored here.
 */
#include "quonda/display/Animatable.h"

#include "quonda/display/ColorTransform.h"
#include "quonda/display/Transform.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::display {

// Both helpers are made up front, so the accessors work on a fresh node.
Animatable::Animatable() : transform(rt::make<Transform>()), colorTransform(rt::make<ColorTransform>()) {}

// Looked up on every access, because the public field can be replaced at any time; a reference
// kept by a caller would still point at the old Transform.
Transform& Animatable::placement() const {
    return *rt::checkNotNull(transform.get());
}

ColorTransform& Animatable::colour() const {
    return *rt::checkNotNull(colorTransform.get());
}

double Animatable::get_alpha() const {
    return colour().alpha;
}
double Animatable::set_alpha(double value) {
    return colour().set_alpha(value);
}
double Animatable::get_rotation() const {
    return placement().rotation;
}
double Animatable::set_rotation(double value) {
    return placement().set_rotation(value);
}
double Animatable::get_scaleX() const {
    return placement().scaleX;
}
double Animatable::set_scaleX(double value) {
    return placement().set_scaleX(value);
}
double Animatable::get_scaleY() const {
    return placement().scaleY;
}
double Animatable::set_scaleY(double value) {
    return placement().set_scaleY(value);
}
bool Animatable::set_visible(bool value) {
    visible = value;
    return value;
}

// visible names its field for reading and set_visible for writing, hence the null getter.
void Animatable::reflect(rt::ClassBuilder<Animatable>& c) {
    c.name("com.brellwick.quonda.lerp.Animatable")
        .parent<event::EventDispatcher>()
        .field("transform", &Animatable::transform)
        .field("colorTransform", &Animatable::colorTransform)
        .property("visible", &Animatable::visible, nullptr, &Animatable::set_visible)
        .property("alpha", &Animatable::get_alpha, &Animatable::set_alpha)
        .property("rotation", &Animatable::get_rotation, &Animatable::set_rotation)
        .property("scaleX", &Animatable::get_scaleX, &Animatable::set_scaleX)
        .property("scaleY", &Animatable::get_scaleY, &Animatable::set_scaleY);
}

}  // namespace quonda::display
