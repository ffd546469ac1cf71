/*
 * Gathers the steps that full-screen passes share: changing targets, making shaders and keeping
 * them in the caller's slots, setting crops and drawing the quad. A pass typically switches to its
 * target, fetches its shader, sets the uniforms and draws. The class keeps no state of its own; a
 * shader lives in the slot handed in, and once a slot is filled the other arguments no longer
 * matter.
 */
#include "render/FramePass.h"

#include <string>

#include "platform/Shaders.h"
#include "platform/graphics4/FragmentShader.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Settings.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "render/DeferredRenderer.h"
#include "render/RenderCodes.h"
#include "runtime/ClassInfo.h"
#include "runtime/ScriptException.h"

namespace render {

using platform::graphics4::Graphics;
using quonda::renderer::shader::Shader;

rt::Ref<quonda::common::Data> FramePass::setting(const char* key) {
    quonda::common::Settings* s = quonda::adv::AdvApp::settings.get();
    // Without settings the answer is null, the same as for a missing key, so callers need only one
    // check.
    return s ? s->get(rt::String(key)) : nullptr;
}

rt::Ref<Graphics> FramePass::switchTo(Graphics* g, platform::Image* target, rt::ArrayObj* extra) {
    // The running pass is ended before the next one begins; g may be null when none is running.
    // The returned context is begun, and ending it falls to the caller or to the next switchTo.
    if (g) Shader::end(g);
    rt::Ref<Graphics> next = rt::checkNotNull(target)->get_g4();
    DeferredRenderer::beginWith(next.get(), extra);
    return next;
}

namespace {

rt::Ref<Shader> makeScreenShader(const char* fragment, int32_t depthMode) {
    // Zero is a depth code of its own, so a negative value stands for no depth mode given and
    // picks the constructor without one.
    auto s = depthMode < 0
                 ? rt::make<Shader>(platform::Shaders::vertex("screenquad.vert"), platform::Shaders::fragment(fragment),
                                    quonda::renderer::shader::SolidColorShader2D::getStructure())
                 : rt::make<Shader>(platform::Shaders::vertex("screenquad.vert"), platform::Shaders::fragment(fragment),
                                    quonda::renderer::shader::SolidColorShader2D::getStructure(), depthMode);
    // A depth mode turns culling on; the full-screen quad has no back to cull.
    s->cullMode = codes::CULL_NONE;
    return s;
}

}  // namespace

rt::Ref<Shader> FramePass::screenShader(rt::Dynamic& slot, const char* fragment, int32_t depthMode) {
    if (auto* s = slot.as<Shader>()) return rt::Ref<Shader>(s);
    auto s = makeScreenShader(fragment, depthMode);
    slot = rt::Dynamic(s);
    return s;
}

rt::Ref<Shader> FramePass::screenShader(rt::Ref<Shader>& slot, const char* fragment) {
    if (!slot) slot = makeScreenShader(fragment, -1);
    return slot;
}

rt::Ref<Shader> FramePass::pathShader(rt::Ref<Shader>& slot, const char* fragment, int path, int32_t depthTest) {
    if (slot) return slot;
    // With path 2 the program gets the line "#define PATH 2". Each path needs its own slot, or the
    // first one made would serve them all.
    variantShader(slot, fragment, "#define PATH " + std::to_string(path) + "\n");
    // Set after construction, which would also cull and leave writes on for an equal test.
    slot->depthMode = depthTest;
    return slot;
}

namespace {

std::string programSource(const char* file) {
    for (const platform::Shaders::Program& p : platform::Shaders::programs())
        if (p.file == file) return p.data.str();
    // An unknown file gives an empty source instead of an error here.
    return {};
}

}  // namespace

rt::Ref<platform::graphics4::FragmentShader> FramePass::variantProgram(const char* fragment, const std::string& defines,
                                                                       const char* then) {
    std::string source = programSource(fragment);
    // GLSL wants the version line ahead of everything but comments and blank space, so the defines
    // go right behind the first line break. If there is none, find gives npos, and adding 1 wraps
    // to 0, which puts them at the start.
    source.insert(source.find('\n') + 1, defines);
    if (then) {
        const std::string more = programSource(then);
        // A second version line in the middle of the source would not compile, so everything up to
        // the first line break is cut off.
        source += more.substr(more.find('\n') + 1);
    }
    return rt::make<platform::graphics4::FragmentShader>(rt::String(source));
}

rt::Ref<Shader> FramePass::variantShader(rt::Ref<Shader>& slot, const char* fragment, const std::string& defines,
                                         const char* then, const char* vertex) {
    if (slot) return slot;
    slot = rt::make<Shader>(platform::Shaders::vertex(vertex), variantProgram(fragment, defines, then),
                            quonda::renderer::shader::SolidColorShader2D::getStructure());
    return slot;
}

void FramePass::fullCrop(Shader* s, Graphics* g) {
    // The first two numbers scale and the last two shift: -1 becomes 0.5 * -1 + 0.5 = 0, and 1
    // becomes 1. A negative second number turns the image over, for platforms whose render targets
    // are not inverted in y.
    s->uniform4f(g, rt::String("crop"), 0.5, platform::Image::renderTargetsInvertedY() ? 0.5 : -0.5, 0.5, 0.5);
}

void FramePass::fullScreen(Shader* s, Graphics* g) {
    fullCrop(s, g);
    s->uniform4f(g, rt::String("screenCrop"), 1, 1, 0, 0);
}

void FramePass::drawScreenQuad(Graphics* g) {
    quonda::renderer::QuadRenderable::screenQuad()->render(g);
}

void FramePass::unproject(quonda::renderer::Camera* camera, double& p14, double& p6) {
    // A missing camera or projection raises an error before either output is written.
    const auto& p = rt::checkNotNull(rt::checkNotNull(camera)->projection.get())->elements();
    p14 = quonda::renderer::Mat4base::at(p, 14);
    p6 = quonda::renderer::Mat4base::at(p, 6);
}

}  // namespace render
