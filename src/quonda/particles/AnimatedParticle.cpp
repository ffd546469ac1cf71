#include "quonda/particles/AnimatedParticle.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::particles {

AnimatedParticle::AnimatedParticle(rt::Dynamic sheet_, int32_t column_, int32_t row_, rt::Dynamic animation_,
                                   double fps_)
    : color(rt::make<quonda::renderer::Color>(1, 1, 1, 1)),
      sheet(std::move(sheet_)),
      column(column_),
      row(row_),
      animation(std::move(animation_)),
      fps(fps_) {}

double AnimatedParticle::get_alpha() const {
    return rt::checkNotNull(color.get())->a;
}

double AnimatedParticle::set_alpha(double a) {
    rt::checkNotNull(color.get())->a = a;
    return a;
}

bool AnimatedParticle::advanceFrames(double dt) {
    if (animation.isNull()) return false;
    time += dt;
    return false;
}

void AnimatedParticle::reflect(rt::ClassBuilder<AnimatedParticle>& c) {
    using D = rt::Dynamic;
    c.name("com.brellwick.quonda.particles.AnimatedParticle")
        .ctor<D, int32_t, int32_t, D, double>({D(), D(int32_t(0)), D(int32_t(0)), D(), D(10.0)})
        .field("x", &AnimatedParticle::x)
        .field("y", &AnimatedParticle::y)
        .field("z", &AnimatedParticle::z)
        .field("velX", &AnimatedParticle::velX)
        .field("velY", &AnimatedParticle::velY)
        .field("velZ", &AnimatedParticle::velZ)
        .field("scale", &AnimatedParticle::scale)
        .field("decay", &AnimatedParticle::decay)
        .field("scale_decay", &AnimatedParticle::scale_decay)
        .field("color_decay", &AnimatedParticle::color_decay)
        .field("color", &AnimatedParticle::color)
        .property("alpha", &AnimatedParticle::get_alpha, &AnimatedParticle::set_alpha)
        .method("advanceFrames", &AnimatedParticle::advanceFrames);
}

}  // namespace quonda::particles
