/*
 * Makes the particle classes known to the script runtime and creates the scratch matrix and
 * rectangle that ParticleSystem3D and ParticleDisplayable each keep for their drawing.
 */
#include "quonda/particles/Register.h"

#include "quonda/display/Rectangle2D.h"
#include "quonda/particles/AParticleSystem.h"
#include "quonda/particles/AnimatedParticle.h"
#include "quonda/particles/GenericParticle.h"
#include "quonda/particles/Particle.h"
#include "quonda/particles/ParticleDisplayable.h"
#include "quonda/particles/ParticleInfo.h"
#include "quonda/particles/ParticleSystem.h"
#include "quonda/particles/ParticleSystem3D.h"
#include "quonda/particles/TileParticle.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/tile/Register.h"
#include "runtime/ClassBuilder.h"

namespace quonda::particles {

void registerClasses() {
    // Particles read their sheets and animations by name.
    tile::registerClasses();
    // Parent classes stand before the classes derived from them: Particle before TileParticle,
    // AParticleSystem before ParticleSystem3D.
    rt::registerClass<Particle>();
    rt::registerClass<TileParticle>();
    rt::registerClass<GenericParticle>();
    rt::registerClass<AnimatedParticle>();
    rt::registerClass<ParticleInfo>();
    rt::registerClass<AParticleSystem>();
    rt::registerClass<ParticleSystem3D>();
    rt::registerClass<ParticleDisplayable>();
    rt::registerClass<ParticleSystem>();
    // The drawing's scratch values.
    if (!ParticleSystem3D::matrix) ParticleSystem3D::matrix = rt::make<renderer::Matrix2D>();
    // The null test keeps an object that is already there, so a second call leaves it in place;
    // ParticleSystem3D::update makes its own if one is missing.
    if (!ParticleSystem3D::tile) ParticleSystem3D::tile = rt::make<display::Rectangle2D>();
    if (!ParticleDisplayable::matrix) ParticleDisplayable::matrix = rt::make<renderer::Matrix2D>();
    if (!ParticleDisplayable::tile) ParticleDisplayable::tile = rt::make<display::Rectangle2D>();
}

}  // namespace quonda::particles
