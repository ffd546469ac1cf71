/*
 * Gives particles a position and a colour, with defaults for drawing that derived kinds replace.
 * The alpha property is no separate value but the colour's own channel, so both need a colour to
 * be set.
 */
#include "quonda/particles/Particle.h"

#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Matrix2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::particles {

// Each particle gets its own opaque white colour, so fading one does not fade others.
Particle::Particle() : color(rt::make<renderer::Color>(1, 1, 1, 1)) {}

bool Particle::step(double, double) {
    // Raises an error, so a kind without its own step cannot be advanced.
    rt::throwError("abstract method, must override");
}

void Particle::getTransform(renderer::Matrix2D* m) {
    rt::checkNotNull(m)->set(1, 0, 0, 1, x, y);
}

// Leaves the rectangle as the caller passed it.
void Particle::getImageTile(display::Rectangle2D*) {}

double Particle::get_alpha() const {
    return rt::checkNotNull(color.get())->a;
}

double Particle::set_alpha(double v) {
    rt::checkNotNull(color.get())->a = v;
    return v;
}

void Particle::reflect(rt::ClassBuilder<Particle>& c) {
    using P = Particle;
    c.name("com.brellwick.quonda.particles.Particle")
        .field("x", &P::x)
        .field("y", &P::y)
        .field("z", &P::z)
        .field("color", &P::color)
        .property("alpha", &P::get_alpha, &P::set_alpha)
        .method("step", &P::step, {rt::Dynamic(0.0)})
        .method("fadeAlpha", &P::fadeAlpha)
        .method("getTransform", &P::getTransform)
        .method("getImageTile", &P::getImageTile);
}

}  // namespace quonda::particles
