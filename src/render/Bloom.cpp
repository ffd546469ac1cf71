/*
 * Extracts the bright parts of an image into a small target, blurs them and adds them back. The
 * process method calls blur and then draws its result over the image; blur runs a colour-matrix
 * copy followed by two filter passes that swap between back and front. Matrices, kernel, shaders
 * and targets are static, built on first use and kept between calls. The result stays in back only
 * until the next blur, so it must be used before another image is processed.
 */
#include "render/Bloom.h"

#include <algorithm>
#include <cmath>

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "platform/math/FastMatrix3.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "render/AreaRenderer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace render {

using platform::Image;
using quonda::renderer::BlendMode;
using quonda::renderer::shader::Shader;

rt::Ref<quonda::display::ColorTransform> Bloom::transform;
rt::Ref<quonda::renderer::ColorMatrix> Bloom::matrix;
// The strength that blend was built for; blur compares against it to decide on a rebuild.
double Bloom::power = 0;
rt::Ref<quonda::renderer::ColorMatrix> Bloom::blend;
rt::Ref<platform::math::FastMatrix3> Bloom::KERNEL;
// Shared GPU resources live as long as the program, never destroyed on exit: the graphics
// context is gone by then and a destroyed holder would warn of a buffer not cleaned up.
rt::Ref<Image>& Bloom::back = *new rt::Ref<Image>();
// Holds the half-finished blur between the two passes; the final result is in back.
rt::Ref<Image>& Bloom::front = *new rt::Ref<Image>();
rt::Ref<Shader> Bloom::horizontal;
rt::Ref<Shader> Bloom::vertical;

namespace {

rt::Ref<Shader> blurShader(rt::Ref<Shader>& slot, const char* fragment) {
    if (!slot)
        slot = rt::make<Shader>(platform::Shaders::vertex("screenquad.vert"), platform::Shaders::fragment(fragment),
                                quonda::renderer::shader::SolidColorShader2D::getStructure());
    return slot;
}

// Copies source onto the whole of target through colour matrix m with the blend mode.
void copyOnto(Image* target, Image* source, quonda::renderer::ColorMatrix* m, BlendMode* mode, bool linear) {
    // The draw must stay between begin and Shader::end on the target's own graphics.
    auto g = rt::checkNotNull(target)->get_g4();
    rt::checkNotNull(g.get())->begin();
    AreaRenderer::bindCopyOn(g.get(), rt::Dynamic(target), source, m, mode, linear, rt::Dynamic());
    quonda::renderer::QuadRenderable::screenQuad()->render(g.get());
    Shader::end(g.get());
}

}  // namespace

void Bloom::init() {
    transform = rt::make<quonda::display::ColorTransform>();
    transform->set_contrast(30);
    transform->set_brightness(-50);
    // Dropping the matrix is what makes a change to the transform take effect: blur rebuilds it
    // only when it is null.
    transform->invalidate = rt::makeFunction(
        [](rt::Args) {
            clearMatrix();
            return rt::Dynamic();
        },
        0);
}

void Bloom::clearMatrix() {
    matrix = nullptr;
}

// Scales down but never up: 1920 x 1080 becomes 512 x 288, while 300 x 200 stays as it is.
void Bloom::targetSize(int32_t w, int32_t h, int32_t& outW, int32_t& outH) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    if (w > h) {
        outW = std::min(w, MAX_SIZE);
        // The product is taken in double, so large sizes can't overflow, and adding 0.5 before
        // floor rounds to the nearest pixel.
        outH = static_cast<int32_t>(std::floor(double(h) * outW / w + 0.5));
    } else {
        outH = std::min(h, MAX_SIZE);
        outW = static_cast<int32_t>(std::floor(double(w) * outH / h + 0.5));
    }
    // A very long image can round to 0 on its short side: 4000 x 2 gives 512 x 0, raised here to
    // 1.
    outW = std::max(outW, 1);
    outH = std::max(outH, 1);
}

void Bloom::process(Image* image, double strength) {
    // This call must come first, as it fills back and makes blend for this strength.
    blur(image, strength);
    const rt::Ref<Image> b = back;
    copyOnto(image, b.get(), blend.get(), BlendMode::ADD().get(), true);
}

void Bloom::blur(Image* image, double strength) {
    rt::checkNotNull(image);
    if (!KERNEL) {
        static constexpr float w[9] = {0.02763055f, 0.06628224f, 0.12383154f, 0.18017383f, 0.20416369f,
                                       0.18017383f, 0.12383154f, 0.06628224f, 0.02763055f};
        KERNEL = rt::make<platform::math::FastMatrix3>();
        // Field _cr is column c, row r; the weights run row by row.
        float* f[9] = {&KERNEL->_00, &KERNEL->_10, &KERNEL->_20, &KERNEL->_01, &KERNEL->_11,
                       &KERNEL->_21, &KERNEL->_02, &KERNEL->_12, &KERNEL->_22};
        // The nine weights are symmetric and add up to 1, so the blur spreads light without
        // changing its total.
        for (int i = 0; i < 9; ++i) *f[i] = w[i];
    }
    int32_t tw = 1, th = 1;
    targetSize(image->get_width(), image->get_height(), tw, th);
    // Null on the first use and after clearMatrix. The transform is created only if there is none,
    // so adjustments already made to it survive.
    if (!matrix) {
        if (!transform) init();
        matrix = transform->buildMatrix();
    }
    // Built on the first call even for strength 0, which equals the initial power. A NaN strength
    // never compares equal, so it rebuilds each time.
    if (!blend || !(strength == power)) {
        power = strength;
        auto scale = rt::make<quonda::display::ColorTransform>();
        scale->set_alpha(strength);
        blend = scale->buildMatrix(blend.get());
    }
    // Both targets are replaced together, since the passes need them equal in size. Views of 1920
    // x 1080 and 1280 x 720 both need 512 x 288 and share them; views with different target sizes
    // force new ones at each switch.
    if (back && (back->get_width() != tw || back->get_height() != th)) {
        back->unload();
        if (front) front->unload();
        back = nullptr;
    }
    if (!back) {
        back = Image::createRenderTarget(tw, th);
        front = Image::createRenderTarget(tw, th);
    }
    // Local references keep this pair in use through all passes, even if the static slots are
    // reassigned in between.
    const rt::Ref<Image> b = back, f = front;
    // One draw both shrinks the image and applies the bright-pass matrix; without blending,
    // nothing of the previous frame remains.
    copyOnto(b.get(), image, matrix.get(), BlendMode::NONE().get(), false);
    if (AreaRenderer::passDone) AreaRenderer::passDone("bloom bright part");
    // Across from back to front, then down from front to back: the second pass is what leaves the
    // result where process reads it.
    filter(blurShader(horizontal, "blur_h.frag").get(), b.get(), f.get());
    if (AreaRenderer::passDone) AreaRenderer::passDone("bloom blur across");
    filter(blurShader(vertical, "blur_v.frag").get(), f.get(), b.get());
    if (AreaRenderer::passDone) AreaRenderer::passDone("bloom blur down");
}

// Source and target must be different images, because the shader reads one while drawing into the
// other.
void Bloom::filter(Shader* shader, Image* source, Image* target) {
    rt::checkNotNull(shader);
    auto g = rt::checkNotNull(target)->get_g4();
    rt::checkNotNull(g.get())->begin();
    shader->bind(g.get(), BlendMode::NONE().get());
    shader->uniformImage(g.get(), rt::String("colorTexture"), source, true, false, false);
    if (KERNEL) shader->uniformMatrix3f(g.get(), rt::String("kernel"), KERNEL.get());
    // One texel of the target in texture coordinates, about 0.00195 for 512 pixels. It fits the
    // source too, as blur passes two targets of the same size.
    shader->uniform2f(g.get(), rt::String("sampleDist"), 1.0 / std::max(target->get_width(), 1),
                      1.0 / std::max(target->get_height(), 1));
    // The sign of the second value follows the platform's vertical order of render targets.
    shader->uniform4f(g.get(), rt::String("crop"), 0.5, Image::renderTargetsInvertedY() ? 0.5 : -0.5, 0.5, 0.5);
    shader->uniform4f(g.get(), rt::String("screenCrop"), 1, 1, 0, 0);
    quonda::renderer::QuadRenderable::screenQuad()->render(g.get());
    Shader::end(g.get());
}

rt::Ref<rt::ArrayObj> Bloom::gaussian_blur(int32_t radius, double sigma) {
    // Work grows with the radius: a script's radius is held to what a blur can use.
    radius = std::clamp(radius, 0, 1024);
    auto out = rt::makeArray();
    double sum = 0;
    // Gives 2 * radius + 1 weights with the centre at index radius; the clamp above also keeps the
    // doubling from overflowing.
    for (int32_t i = 0; i <= 2 * radius; ++i) {
        const double d = i - radius;
        const double v = std::exp(-d * d / (2 * sigma * sigma)) / std::sqrt(2 * M_PI * sigma);
        out->items.emplace_back(v);
        sum += v;
    }
    // Dividing by the sum makes the weights add up to 1, so the constant factor above cancels out.
    // Radius 1 and sigma 1 give about 0.274, 0.452 and 0.274.
    for (auto& v : out->items) v = rt::Dynamic(v.asFloat() / sum);
    return out;
}

void Bloom::reflect(rt::ClassBuilder<Bloom>& c) {
    // Scripts can reach these slots, so blur can't assume they are filled: it tests KERNEL,
    // transform, matrix, blend and back on each call. Neither blur nor targetSize is bound here.
    c.name("Bloom")
        .noCtor()
        .staticField("horizontal", &Bloom::horizontal)
        .staticField("vertical", &Bloom::vertical)
        .staticField("power", &Bloom::power)
        .staticField("transform", &Bloom::transform)
        .staticField("KERNEL", &Bloom::KERNEL)
        .staticField("back", &Bloom::back)
        .staticField("front", &Bloom::front)
        .staticField("matrix", &Bloom::matrix)
        .staticField("blend", &Bloom::blend)
        .staticMethod("filter", &Bloom::filter)
        .staticMethod("process", &Bloom::process)
        .staticMethod("gaussian_blur", &Bloom::gaussian_blur)
        .staticMethod("init", &Bloom::init)
        .staticMethod("clearMatrix", &Bloom::clearMatrix);
}

}  // namespace render
