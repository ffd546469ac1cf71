#pragma once

#include <string>

#include "platform/Image.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/common/Data.h"
#include "quonda/renderer/shader/Shader.h"
#include "runtime/ArrayObj.h"
#include "runtime/Dynamic.h"

namespace platform::graphics4 {
class FragmentShader;
}

namespace quonda::renderer {
class Camera;
}

namespace render {

// What every full-screen pass of the frame does alike: target switches, the screen-quad
// crops, the shared quad, the pass shaders made on first use, and the settings they read.
class FramePass {
public:
    // The stored setting of a key in the game's settings, or null.
    static rt::Ref<quonda::common::Data> setting(const char* key);
    // Ends g (clearing the bound-shader record) and begins the target with the extra ones.
    static rt::Ref<platform::graphics4::Graphics> switchTo(platform::graphics4::Graphics* g, platform::Image* target,
                                                           rt::ArrayObj* extra);
    // A screen-quad shader of a fragment program over the 2D structure, kept in a slot
    // that scripts may have set to anything: whatever is no shader there is replaced.
    static rt::Ref<quonda::renderer::shader::Shader> screenShader(rt::Dynamic& slot, const char* fragment,
                                                                  int32_t depthMode = -1);
    // The same for a slot of the frame's own, which holds a shader or nothing.
    static rt::Ref<quonda::renderer::shader::Shader> screenShader(rt::Ref<quonda::renderer::shader::Shader>& slot,
                                                                  const char* fragment);
    // A screen-quad shader of the registry's fragment program with PATH defined after its
    // version line, so that it draws one path of its pixels only, behind a depth test of
    // the given code (0: none) that leaves depth writes off.
    static rt::Ref<quonda::renderer::shader::Shader> pathShader(rt::Ref<quonda::renderer::shader::Shader>& slot,
                                                                const char* fragment, int path, int32_t depthTest);
    // A screen-quad shader of the registry's fragment program with the lines of `defines`
    // after its version line, and the program `then`, when given, after it without its
    // version line; made on first use, over the given screen-quad vertex program.
    static rt::Ref<quonda::renderer::shader::Shader> variantShader(rt::Ref<quonda::renderer::shader::Shader>& slot,
                                                                   const char* fragment, const std::string& defines,
                                                                   const char* then = nullptr,
                                                                   const char* vertex = "screenquad.vert");
    // The registry's fragment program with the lines of `defines` after its version line,
    // and the program `then`, when given, after it without its version line.
    static rt::Ref<platform::graphics4::FragmentShader> variantProgram(const char* fragment, const std::string& defines,
                                                                       const char* then = nullptr);
    // "crop" over the whole source image.
    static void fullCrop(quonda::renderer::shader::Shader* s, platform::graphics4::Graphics* g);
    // "crop" over the whole source and "screenCrop" over the whole target.
    static void fullScreen(quonda::renderer::shader::Shader* s, platform::graphics4::Graphics* g);
    static void drawScreenQuad(platform::graphics4::Graphics* g);
    // Elements 14 and 6 of the camera's projection: a stored depth d lies at the view
    // distance P[14] / (2d + P[6] - 1).
    static void unproject(quonda::renderer::Camera* camera, double& p14, double& p6);
};

}  // namespace render
