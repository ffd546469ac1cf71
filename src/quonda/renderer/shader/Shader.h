#pragma once

#include <cstdint>

#include "platform/graphics4/FragmentShader.h"
#include "platform/graphics4/VertexShader.h"
#include "platform/graphics4/VertexStructure.h"
#include "platform/math/FastMatrix3.h"
#include "platform/math/FastMatrix4.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/shader/CompiledPipeline.h"
#include "quonda/renderer/shader/StencilData.h"
#include "runtime/Class.h"
#include "runtime/ObjectMap.h"

namespace platform {
class Image;
namespace graphics4 {
class Graphics;
class TextureUnit;
}  // namespace graphics4
}  // namespace platform

namespace rt {
class Float32Array;
}

namespace quonda::renderer {
class Mat4base;
class Matrix2D;
}

namespace quonda::renderer::shader {

// A vertex and a fragment program with the layout they read and the fixed state they draw
// with. Each blend mode it is bound with gets its own pipeline, built once and kept.
// The uniform and texture setters write to the pipeline bound last, whichever shader
// they are called on. Main thread only.
class Shader : public rt::RefObj {
    RT_CLASS(Shader)
public:
    Shader(rt::Ref<platform::graphics4::VertexShader> vertexShader,
           rt::Ref<platform::graphics4::FragmentShader> fragmentShader,
           rt::Ref<platform::graphics4::VertexStructure> structure, int32_t depthMode = 0);

    // Read when a pipeline is built; later changes reach only pipelines built afterwards.
    rt::Ref<platform::graphics4::VertexShader> vertexShader;
    rt::Ref<platform::graphics4::FragmentShader> fragmentShader;
    rt::Ref<platform::graphics4::VertexStructure> structure;
    int32_t depthMode = 0;
    bool depthWrite = false;
    int32_t colorWrite = COLOR_ALL;
    int32_t cullMode = 2;
    rt::Ref<BlendMode> blend;  // the blend mode of the last bind
    rt::Ref<StencilData> stencil;
    bool depthClip = true;
    rt::Ref<rt::ObjectMap> compiled;  // blend mode (by identity) -> CompiledPipeline

    static constexpr int32_t RED = 1;
    static constexpr int32_t GREEN = 2;
    static constexpr int32_t BLUE = 4;
    static constexpr int32_t ALPHA = 8;
    static constexpr int32_t RGB = 7;
    static constexpr int32_t COLOR_ALL = 15;

    // Live pipelines of all shaders.
    static int32_t count;
    // Scratch matrices of the matrix setters (the platform copies them during the call).
    static rt::Ref<platform::math::FastMatrix3> mat3;
    static rt::Ref<platform::math::FastMatrix4> mat4;
    // The shader bound last (null once a pass ended) and the pipeline that bind set.
    static rt::Ref<Shader> current;
    static rt::Ref<CompiledPipeline> bound;

    // Makes the scratch matrices; called by the module's registration. Scripts may
    // replace them, and a null one makes the matrix setters a null-reference error.
    static void initStatics();

    // Ends the pass on g; the next bind of any shader sets its pipeline again.
    static void end(platform::graphics4::Graphics* g);

    CompiledPipeline* compile(BlendMode* blend);
    void bind(platform::graphics4::Graphics* g, BlendMode* blend);
    // Deletes every pipeline; a later bind builds new ones.
    void dispose();
    void ensureBound() {}

    // Setters of the bound pipeline (see the class comment); before any bind they are a
    // null-reference error.
    void uniform1i(platform::graphics4::Graphics* g, const rt::String& name, int32_t value);
    void uniform1f(platform::graphics4::Graphics* g, const rt::String& name, double x);
    void uniform2f(platform::graphics4::Graphics* g, const rt::String& name, double x, double y);
    void uniform3f(platform::graphics4::Graphics* g, const rt::String& name, double x, double y, double z);
    void uniform4f(platform::graphics4::Graphics* g, const rt::String& name, double x, double y, double z, double w);
    void uniformfv(platform::graphics4::Graphics* g, const rt::String& name, rt::Float32Array* values);
    // Rows (a, c, tx), (b, d, ty), (0, 0, 1).
    void uniformMatrix2D(platform::graphics4::Graphics* g, const rt::String& name, renderer::Matrix2D* m);
    // The upper-left 3x3 of a column-major 4x4.
    void uniformMatrix3(platform::graphics4::Graphics* g, const rt::String& name, Mat4base* m);
    void uniformMatrix3f(platform::graphics4::Graphics* g, const rt::String& name, platform::math::FastMatrix3* m);
    // Element i is column i / 4, row i % 4; the transposed form swaps the two.
    void uniformMatrix4(platform::graphics4::Graphics* g, const rt::String& name, Mat4base* m);
    void uniformMatrix4Transposed(platform::graphics4::Graphics* g, const rt::String& name, Mat4base* m);
    // Binds the image to the sampler's unit, with clamp or repeat addressing, linear or
    // point filtering and linear or no mipmap filtering; returns the unit.
    platform::graphics4::TextureUnit* uniformImage(platform::graphics4::Graphics* g, const rt::String& name,
                                                   platform::Image* image, bool clamp, bool linear,
                                                   bool mipmap = false);
    platform::graphics4::TextureUnit* uniformImage3D(platform::graphics4::Graphics* g, const rt::String& name,
                                                     platform::Image* image, bool clamp, bool linear,
                                                     bool mipmap = false);
    platform::graphics4::TextureUnit* uniformImageDepth(platform::graphics4::Graphics* g, const rt::String& name,
                                                        platform::Image* image);
    platform::graphics4::TextureUnit* uniformImageArray(platform::graphics4::Graphics* g, const rt::String& name,
                                                        platform::Image* image, bool clamp, bool linear,
                                                        bool mipmap = false);

private:
    void sendMatrix4(platform::graphics4::Graphics* g, const rt::String& name, Mat4base* m, bool transposed);
};

}  // namespace quonda::renderer::shader
