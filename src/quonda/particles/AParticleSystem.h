#pragma once

#include <cstdint>

#include "quonda/particles/ParticleInfo.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"

namespace quonda::particles {

// A particle system of a definition: its script variables, the particles it holds and
// the burst it spawns. A definition names how many particles are born ("spawnCount", all
// in the first step), how they fall ("gravityZ", velocity gained per update unit) and, in
// its "spawn" element, the tile cell of each ("x", "y") and the script that places it
// (the particle is the variable "particle"). Its "init" script runs once at construction,
// its "updatePos" script whenever the owner moves the system.
class AParticleSystem : public rt::RefObj {
    RT_CLASS(AParticleSystem)
public:
    rt::Ref<ParticleInfo> info;
    rt::Ref<rt::StringMap> vars;
    rt::Ref<rt::ArrayObj> particles;
    int32_t spawnCount = 0;  // particles still to be born
    double gravityZ = 0;
    rt::Dynamic sheet;  // the definition's tile sheet for new particles, or null

    // More particles than this from one definition would let a mod make any amount of work.
    static constexpr int32_t MAX_SPAWN = 4096;

    // name, when given, becomes a script variable holding value.
    AParticleSystem(rt::Ref<ParticleInfo> info = nullptr, const rt::String& name = {}, const rt::Dynamic& value = {});

    // Advances one particle by the amount; false once it has ended.
    virtual bool handleParticle(const rt::Dynamic& particle, double amount);
    // Spawns what is due, advances every particle and drops the ended ones; false once the
    // system holds nothing and has nothing left to spawn.
    virtual bool step(double amount);
    virtual void addParticle(const rt::Dynamic& particle);

    // Whether the system turns with its owner's body (the definition's "linkRotation").
    bool linkRotation() const;
    // Runs the definition's "updatePos" script with the system's variables.
    void updatePos();

private:
    void spawnDue();
    // Runs the first child element of the definition named `element` as a script.
    void runScript(const char* element);
};

}  // namespace quonda::particles
