#pragma once

#include <cstdint>

#include "quonda/particles/ParticleSystem3D.h"

namespace platform {
class Image;
}

namespace render {

class AreaRenderer;

// The particle system of the 3D world: a 3D particle system with a render type that
// chooses the pipeline its quads are drawn with. Normal particles enter the G-buffer and
// are lit with the scene; emissive ones glow over it; transparent ones also take the view's
// light grid at their position; indicators show through walls. All but normal particles
// are tinted by the water in front of them.
class LightParticleSystem : public quonda::particles::ParticleSystem3D {
    RT_CLASS(LightParticleSystem)
public:
    int32_t type = NORMAL;
    rt::Dynamic object;  // the world object that carries it, or null

    static constexpr int32_t NORMAL = 0;
    static constexpr int32_t EMISSIVE = 1;
    static constexpr int32_t TRANSPARENT = 2;
    static constexpr int32_t INDICATOR = 3;
    static constexpr int32_t TYPES = 4;

    // One pipeline per render type for the whole run, made by the first draw of that type.
    static rt::Ref<quonda::renderer::shader::Shader> imageShader;      // TRANSPARENT
    static rt::Ref<quonda::renderer::shader::Shader> imageShaderClip;  // NORMAL
    static rt::Ref<quonda::renderer::shader::Shader> emitShader;       // EMISSIVE
    static rt::Ref<quonda::renderer::shader::Shader> indicatorShader;  // INDICATOR

    // name, when given, becomes a script variable holding value; the definition's "type"
    // sets the render type.
    LightParticleSystem(rt::Ref<quonda::particles::ParticleInfo> info = nullptr, const rt::String& name = {},
                        const rt::Dynamic& value = {});

    // "emissive", "transparent" and "indicator" (exactly); anything else is NORMAL.
    static int32_t parseType(const rt::String& text);

    void traverse(rt::Tracer& tracer) override;
    void clearReferences() override;

    // Draws this system into the targets begun on g, for the view of areaRenderer.
    void renderArea(AreaRenderer* areaRenderer, platform::graphics4::Graphics* g, quonda::renderer::Camera* camera,
                    quonda::renderer::BlendMode* blend);

    rt::Dynamic get_object() const { return object; }
    // Anything but a world object is stored as null.
    void set_object(const rt::Dynamic& value);

private:
    // The pipeline of a render type 0 to 3, made on first use.
    static quonda::renderer::shader::Shader& pipelineOf(int32_t type);
    void setWaterUniforms(quonda::renderer::shader::Shader& s, AreaRenderer& r, platform::graphics4::Graphics* g,
                          quonda::renderer::Camera& camera, platform::Image& img) const;
    static void setLightGrid(quonda::renderer::shader::Shader& s, AreaRenderer& r, platform::graphics4::Graphics* g);
};

}  // namespace render
