#include "quonda/particles/Register.h"

#include "quonda/particles/AParticleSystem.h"
#include "quonda/particles/AnimatedParticle.h"
#include "quonda/particles/ParticleInfo.h"
#include "quonda/particles/ParticleSystem3D.h"
#include "runtime/ClassBuilder.h"

namespace quonda::particles {

void registerClasses() {
    rt::registerClass<AnimatedParticle>();
    rt::registerClass<ParticleInfo>();
    rt::registerClass<AParticleSystem>();
    rt::registerClass<ParticleSystem3D>();
}

}  // namespace quonda::particles
