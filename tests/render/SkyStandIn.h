#pragma once

// A stand-in for the area's atmosphere that the frame tests and benchmarks use: the light
// direction and sky colour the frame reads, and a sky of one colour.

#include "platform/graphics4/FragmentShader.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/VertexShader.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "quonda/voxels/renderer/Vec3.h"
#include "runtime/ClassBuilder.h"

namespace render::testing {

// A sky that stands in for the atmosphere: its light direction and colour, and its colour
// painted wherever nothing was drawn (depth 1).
class SkyStandIn : public rt::RefObj {
    RT_CLASS(SkyStandIn)
public:
    rt::Ref<quonda::voxels::renderer::Vec3> lightDir = rt::make<quonda::voxels::renderer::Vec3>(0.3, 0.2, 0.9);
    rt::Ref<quonda::voxels::renderer::Vec3> skyColor = rt::make<quonda::voxels::renderer::Vec3>(0.2, 0.3, 0.4);
    static inline rt::Ref<quonda::renderer::shader::Shader> shader;  // made on the device of its first frame

    void render(const rt::Ref<platform::graphics4::Graphics>& g, const rt::Dynamic&) {
        using quonda::renderer::shader::Shader;
        if (!shader) {
            // The quad lies on the far plane: only pixels still at the cleared depth pass.
            shader = rt::make<Shader>(rt::make<platform::graphics4::VertexShader>(rt::String(R"(#version 330 core
in vec2 vPos;
void main() { gl_Position = vec4(vPos, 1.0, 1.0); })")),
                                      rt::make<platform::graphics4::FragmentShader>(rt::String(R"(#version 330 core
uniform vec3 sky;
layout(location = 0) out vec4 target0;
layout(location = 1) out vec4 target1;
layout(location = 2) out vec4 target2;
void main() {
    target0 = vec4(0.0);
    target1 = vec4(0.0);
    target2 = vec4(sky, 1.0);
})")),
                                      quonda::renderer::shader::SolidColorShader2D::getStructure(), 5);
            shader->depthWrite = false;
            shader->cullMode = 2;
        }
        shader->bind(g.get(), quonda::renderer::BlendMode::NONE().get());
        shader->uniform3f(g.get(), rt::String("sky"), skyColor->x, skyColor->y, skyColor->z);
        quonda::renderer::QuadRenderable::screenQuad()->render(g.get());
    }
};
inline void SkyStandIn::reflect(rt::ClassBuilder<SkyStandIn>& c) {
    c.name("render.testing.SkyStandIn")
        .noCtor()
        .field("lightDir", &SkyStandIn::lightDir)
        .field("skyColor", &SkyStandIn::skyColor)
        .method("render", &SkyStandIn::render);
}

}  // namespace render::testing
