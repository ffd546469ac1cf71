#pragma once

#include <cstdint>

#include "quonda/display/InterfaceRef.h"
#include "quonda/particles/ParticleArray.h"
#include "quonda/particles/ParticleInfo.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"

namespace quonda::particles {

// The emitter that the 2D effects and the 3D batches share: it holds the definition, the
// variables its scripts see and the spawn bookkeeping, and each step spawns by the
// definition's rate, applies gravity to and steps every particle, drops the dead ones and
// makes the new ones. The particles live in the container the concrete system supplies.
class AParticleSystem : public rt::RefObj {
    RT_CLASS(AParticleSystem)
public:
    rt::Ref<ParticleInfo> info;  // read on every step, never copied
    double partial = 0;          // fraction of a particle carried to the next step
    int32_t spawned = 0;
    rt::Ref<rt::StringMap> vars;
    rt::Dynamic animation;  // the definition's tile animation, or null

    // The most particles a system holds after spawning.
    static constexpr int32_t MAX_PARTICLES = 512;

    // particles: the container. name, when given, becomes a script variable holding value.
    // Runs the definition's "init" script.
    AParticleSystem(ParticleArray* particles, rt::Ref<ParticleInfo> info, const rt::String& name = {},
                    const rt::Dynamic& value = {});

    // Applies gravity to and steps one particle; whether it lives on.
    virtual bool handleParticle(double dt, const rt::Dynamic& particle);
    // One step of dt; false once the system has spawned all it may and holds nothing.
    virtual bool step(double dt);
    // Makes n particles (no more than the container has room for), running the scripts
    // that pick their cells and place them.
    void spawnParticles(int32_t n);
    // Runs the definition's "updatePos" script; owners call it after moving the system.
    void updatePos();
    // Runs the text as a script with the system's variables; null after a printed error.
    rt::Dynamic evalOrReport(const rt::String& code);

    ParticleArray* particleArray() const;
    // Whether a system on a world object turns with it (the definition's linkRotation).
    bool linkRotation() const { return info && info->linkRotation; }

    void traverse(rt::Tracer& tracer) override;
    void clearReferences() override;

protected:
    struct OwnArray {};
    // For a system that is its own container: it calls adoptArray and runInit once its
    // own members exist, so that no script sees them unmade.
    AParticleSystem(OwnArray, rt::Ref<ParticleInfo> info, const rt::String& name, const rt::Dynamic& value);
    void adoptArray(ParticleArray* self) { self_ = self; }
    void runInit();

private:
    display::InterfaceRef<ParticleArray> particle_array_;
    ParticleArray* self_ = nullptr;  // set when this system is its own container

    rt::Dynamic get_particle_array() const;
    void set_particle_array(const rt::Dynamic& v);
    // Runs a script part; an error is printed with its stack and the effect carries on.
    void run(const ParticleInfo::Script& script);
    // The tile column or row a script gives; 0 without one, for null and on any error.
    int32_t cell(const ParticleInfo::Script& script);
};

}  // namespace quonda::particles
