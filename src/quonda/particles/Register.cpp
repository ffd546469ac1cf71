#include "quonda/particles/Register.h"

#include "quonda/particles/AnimatedParticle.h"
#include "quonda/particles/ParticleInfo.h"
#include "runtime/ClassBuilder.h"

namespace quonda::particles {

void registerClasses() {
    rt::registerClass<AnimatedParticle>();
    rt::registerClass<ParticleInfo>();
}

}  // namespace quonda::particles
