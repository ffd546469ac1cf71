#pragma once

#include <cstdint>

#include "quonda/lerp/LerpSprite.h"
#include "quonda/particles/AParticleSystem.h"

namespace quonda::particles {

class ParticleDisplayable;

// A particle effect of the user interface: a tweened sprite whose drawable holds and draws
// the particles of its emitter. It steps the emitter with the frame events while it is on a
// stage, stands still while it is fully transparent, and leaves its parent once the emitter
// has finished.
class ParticleSystem : public lerp::LerpSprite {
    RT_CLASS(ParticleSystem)
public:
    rt::Ref<AParticleSystem> system;

    static constexpr int32_t MAX_PARTICLES = 512;

    // displayable: the drawable to fill, or null for a new one of the definition's sheet
    // image and colour. Runs the definition's "init" script.
    ParticleSystem(rt::Ref<ParticleInfo> info, rt::Ref<ParticleDisplayable> displayable = nullptr);

    // The sprite's own advance, then one step of the emitter.
    void advanceFrame(double dt) override;
    // Steps only while the effect can be seen; its tweens run either way.
    void handle_frame(event::Event* e) override;
};

}  // namespace quonda::particles
