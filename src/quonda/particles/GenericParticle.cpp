/*
 * Moves, shrinks and fades one sprite particle cut from a sheet, and places its tile for drawing.
 * showCell picks the tile and records the sheet's tile size, step changes position, scale and
 * colour, and getTransform combines them into a matrix. The recorded size, not the tile's own,
 * decides the centring.
 */
#include "quonda/particles/GenericParticle.h"

#include "quonda/display/Rectangle2D.h"
#include "quonda/particles/ParticleNumbers.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Matrix2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::particles {

GenericParticle::GenericParticle(const rt::Dynamic& sheet, int32_t column, int32_t row) {
    showCell(sheet, column, row);
}

// A sheet that is not an object leaves the earlier tile size in place; a missing or non-numeric
// size counts as 1.
void GenericParticle::showCell(const rt::Dynamic& sheet, int32_t column, int32_t row) {
    setTile(sheet, column, row);
    if (sheet.isObject()) {
        // By name: the sheet is any value a script gives the constructor or ParticleInfo.sheet,
        // an anonymous record with its own tile size among them.
        width_ = numberOr(rt::readMember(sheet, "tileWidth", false), 1);
        height_ = numberOr(rt::readMember(sheet, "tileHeight", false), 1);
    }
}

bool GenericParticle::step(double dt, double) {
    renderer::Color& c = *rt::checkNotNull(color.get());
    x += dt * velX;
    y += dt * velY;
    z += dt * velZ;
    scale -= dt * scale_decay;
    // A negative decay is not applied, so it never adds alpha; color_decay can still lower it.
    // With alpha 1, decay 0.25 and dt 1, the particle ends on the fourth step.
    if (decay > 0) c.a -= decay * dt;
    if (const renderer::Color* d = color_decay.get()) {
        c.r -= dt * d->r;
        c.g -= dt * d->g;
        c.b -= dt * d->b;
        c.a -= dt * d->a;
    }
    return c.a > 0 || decay < 0;
}

void GenericParticle::getTransform(renderer::Matrix2D* m) {
    rt::checkNotNull(m);
    double a = scale, d = scale;
    if (const display::Rectangle2D* t = tile_rect.get()) {
        a = scale * numberOr(t->width, 0);
        d = scale * numberOr(t->height, 0);
    }
    // With scale 2, a 32 wide tile and sheet size, offsetX 0 and x 100, the width is 64 and the
    // left edge (0 - 16) * 2 + 100 = 68, so the tile spans 68 to 132 around x.
    m->set(a, 0, 0, d, (offsetX - width_ / 2) * scale + x, (offsetY - height_ / 2) * scale + y);
}

void GenericParticle::reflect(rt::ClassBuilder<GenericParticle>& c) {
    using G = GenericParticle;
    using D = rt::Dynamic;
    c.name("com.brellwick.quonda.particles.GenericParticle")
        .parent<TileParticle>()
        .ctor<D, int32_t, int32_t>({D(), D(int32_t(0)), D(int32_t(0))})
        .field("velX", &G::velX)
        .field("velY", &G::velY)
        .field("velZ", &G::velZ)
        .field("scale", &G::scale)
        .field("decay", &G::decay)
        .field("scale_decay", &G::scale_decay)
        .field("color_decay", &G::color_decay)
        .field("__width", &G::width_)
        .field("__height", &G::height_)
        .method("step", &G::step, {rt::Dynamic(0.0)})
        .method("getTransform", &G::getTransform);
}

}  // namespace quonda::particles
