/*
 * Answers transform and tile queries from two plain arrays that a test fills in directly, and
 * reports itself alive on each step without changing anything.
 */
#pragma once

// A particle whose transform and tile are given outright, that lives for ever.

#include "quonda/display/Rectangle2D.h"
#include "quonda/particles/Particle.h"
#include "quonda/renderer/Matrix2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"

namespace quonda::particles::testing {

class FixedParticle : public Particle {
    RT_CLASS(FixedParticle)
public:
    // The four linear terms, then the translation in m[4] and m[5]; identity by default.
    double m[6] = {1, 0, 0, 1, 0, 0};
    // The tile's x, y, width and height.
    double r[4] = {0, 0, 0, 0};
    bool step(double, double) override { return true; }
    void getTransform(renderer::Matrix2D* t) override { t->set(m[0], m[1], m[2], m[3], m[4], m[5]); }
    void getImageTile(display::Rectangle2D* t) override {
        t->x = rt::Dynamic(r[0]), t->y = rt::Dynamic(r[1]);
        t->width = rt::Dynamic(r[2]), t->height = rt::Dynamic(r[3]);
    }
};
inline void FixedParticle::reflect(rt::ClassBuilder<FixedParticle>& c) {
    c.name("quonda.particles.testing.FixedParticle").parent<Particle>();
}

}  // namespace quonda::particles::testing
