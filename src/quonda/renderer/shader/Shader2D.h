#pragma once

#include <cstdint>

#include "quonda/renderer/shader/Shader.h"

namespace quonda::renderer::shader {

// Base of the 2D shader family: every member is bound through its class's static get,
// which binds the class's one shared instance with the caller's blend mode and sets the
// transform to clip space and the colour matrix. Drawn without depth test or culling.
class Shader2D : public Shader {
    RT_CLASS(Shader2D)
public:
    Shader2D(rt::Ref<platform::graphics4::VertexShader> vertexShader,
             rt::Ref<platform::graphics4::FragmentShader> fragmentShader,
             rt::Ref<platform::graphics4::VertexStructure> structure);

    // "transform" from a 2D matrix: rows (a, c, tx), (b, d, ty), (0, 0, 1).
    void setTransform(platform::graphics4::Graphics* g, renderer::Matrix2D* m);
    // "colorTransform" from a row-major colour matrix.
    void setColorTransform(platform::graphics4::Graphics* g, Mat4base* m);

protected:
    // The 2D bind of a shared instance: makes it when missing, binds it unless it is
    // already current with this blend mode, then sets the two matrices (extra steps of a
    // class run between the bind and the matrices).
    template <class C, class Extra>
    static C* bind2D(rt::Ref<C>& instance, platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                     Mat4base* colorTransform, BlendMode* blend, Extra extra) {
        if (!instance) instance = rt::make<C>();
        C* shader = instance.get();
        shader->bind(g, blend);
        extra(shader);
        shader->setTransform(g, transform);
        shader->setColorTransform(g, colorTransform);
        return shader;
    }
    template <class C>
    static C* bind2D(rt::Ref<C>& instance, platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                     Mat4base* colorTransform, BlendMode* blend) {
        return bind2D(instance, g, transform, colorTransform, blend, [](C*) {});
    }

    // Puts the image on "colorTexture" as the UV-mapped shaders draw it: clamped, filtered
    // and mipmapped as BitmapShader2D::linearDefault says (mipmaps only when the image has
    // them; a null image is a null-reference error then).
    static void bindUVImage(platform::graphics4::Graphics* g, platform::Image* image);

    // Sets a 4-float uniform of the bound pipeline from a 0xAARRGGBB colour, red, green
    // and blue premultiplied by alpha.
    static void setPremultiplied(platform::graphics4::Graphics* g, const rt::String& name, int32_t color);
};

}  // namespace quonda::renderer::shader
