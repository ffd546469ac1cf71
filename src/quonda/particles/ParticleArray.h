#pragma once

#include <cstdint>

#include "runtime/Dynamic.h"

namespace quonda::particles {

// The container an emitter keeps its particles in: the 2D drawable or the 3D batch. Not an
// object of its own; the class that implements it answers these names to scripts.
class ParticleArray {
public:
    virtual int32_t count() = 0;
    // Calls fn(particle) once for each particle, in order, and keeps, in that order,
    // exactly those for which it answered true.
    virtual void handleParticles(const rt::Dynamic& fn) = 0;
    virtual void addParticle(const rt::Dynamic& particle) = 0;

protected:
    ~ParticleArray() = default;
};

}  // namespace quonda::particles
