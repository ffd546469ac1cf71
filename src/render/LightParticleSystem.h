#pragma once

#include <cstdint>

#include "quonda/particles/ParticleInfo.h"
#include "quonda/renderer/Mat4.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"

namespace render {

// The lit particle system of the world. Only what objects carrying particle systems need
// is here so far: its definition, the matrix that places it, its script variables and its
// owner; the emitter and its drawing come with the particle renderer.
class LightParticleSystem : public rt::RefObj {
    RT_CLASS(LightParticleSystem)
public:
    rt::Ref<quonda::particles::ParticleInfo> info;
    rt::Ref<quonda::renderer::Mat4> transform;
    rt::Dynamic renderable;  // the GPU batch, or null
    rt::Ref<rt::StringMap> vars;
    rt::Dynamic object;  // the object that carries it, or null
    int32_t type = 0;

    // name, when given, becomes a script variable holding value.
    LightParticleSystem(rt::Ref<quonda::particles::ParticleInfo> info = nullptr, const rt::String& name = {},
                        const rt::Dynamic& value = {});

    // Whether the system turns with its owner's body (the definition's "linkRotation").
    bool linkRotation() const;
    // Runs the definition's position update with the system's variables.
    void updatePos();

    static int32_t parseType(const rt::String& text);
};

}  // namespace render
