/*
 * Binds the text shader and uploads its colour, font page and wiggle values. get makes the shared
 * instance on first use, starts the phase clock and binds with the wiggle amplitude at 0;
 * setColor, setFont and setWiggle then act on the bound pipeline, so they belong after it. The
 * phase wiggle_ct is shared by all text, while the amplitude is sent per bind or per setWiggle
 * call.
 */
#include "quonda/text/FontShader2D.h"

#include <cmath>
#include <numbers>

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/common/Font.h"
#include "quonda/display/Stage.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/renderer/Mat4base.h"
#include "quonda/renderer/Matrix2D.h"
#include "quonda/renderer/shader/UVBitmapShader2DAlpha.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::text {

using renderer::shader::CompiledPipeline;
using renderer::shader::Shader2D;
using renderer::shader::UVBitmapShader2DAlpha;

rt::Ref<FontShader2D> FontShader2D::instance;
double FontShader2D::wiggle_ct = -1.0;

FontShader2D::FontShader2D()
    : Shader2D(platform::Shaders::vertex("font.vert"), platform::Shaders::fragment("colortex2d.frag"),
               UVBitmapShader2DAlpha::getStructure()) {}

void FontShader2D::setColor(platform::graphics4::Graphics* g, int32_t color, bool useAlpha) {
    static const rt::String name("color");
    // Forcing the top byte makes the colour opaque: 0x00FF0000 becomes 0xFFFF0000. The work is
    // done unsigned because that constant does not fit in an int32_t.
    const uint32_t c = useAlpha ? static_cast<uint32_t>(color) : static_cast<uint32_t>(color) | 0xFF000000u;
    setPremultiplied(g, name, static_cast<int32_t>(c));
}

void FontShader2D::setFont(platform::graphics4::Graphics* g, common::Font* font) {
    static const rt::String name("colorTexture");
    rt::checkNotNull(font);
    uniformImage(g, name, font->userData.as<platform::Image>(), true, font->smooth, font->smooth);
}

void FontShader2D::sendWiggle(platform::graphics4::Graphics* g, double amplitude) {
    static const rt::String name("wiggle");
    // The uniform is looked up in the bound pipeline, so calling this before a bind fails the null
    // check.
    CompiledPipeline& p = *rt::checkNotNull(bound.get());
    // The phase grows for the whole run; only its cosine and sine are used, so it goes up
    // reduced to one turn, where a float still resolves it finely.
    const double phase = std::fmod(wiggle_ct, 2.0 * std::numbers::pi);
    // With wiggle_ct at 100 the phase sent is about 5.752, which is 100 less fifteen full turns.
    rt::checkNotNull(g)->setFloat2(p.getUniform(name), phase, amplitude);
}

void FontShader2D::setWiggle(platform::graphics4::Graphics* g, double amplitude) {
    sendWiggle(g, amplitude);
}

void FontShader2D::incWiggle(event::FloatEvent* e) {
    // A tick value of 0.3 moves the phase by 0.2 radians.
    wiggle_ct += rt::checkNotNull(e)->value / 1.5;
}

FontShader2D* FontShader2D::get(platform::graphics4::Graphics* g, renderer::Matrix2D* transform,
                                renderer::Mat4base* colorTransform, renderer::BlendMode* blend) {
    if (!instance) instance = rt::make<FontShader2D>();
    // The sign doubles as the flag that the listener is hooked. Setting it to 0 prevents a second
    // registration on later binds, so nothing should make the phase negative afterwards.
    if (wiggle_ct < 0) {
        wiggle_ct = 0;
        static const rt::Dynamic listener = rt::makeFunction(
            [](rt::Args args) {
                // Called without arguments, this passes null on, which incWiggle rejects.
                incWiggle(args.size() > 0 ? args[0].as<event::FloatEvent>() : nullptr);
                return rt::Dynamic();
            },
            1);
        // The first bind needs a current stage; with none the null check fails.
        rt::checkNotNull(display::Stage::current().get())->addEventListener(rt::String("enterFrame"), listener);
    }
    // The reset is handed to bind2D as a callback because sendWiggle needs the bound pipeline.
    // Without it, still text could be drawn with the amplitude left by an earlier setWiggle.
    return bind2D(instance, g, transform, colorTransform, blend, [g](FontShader2D*) { sendWiggle(g, 0.0); });
}

// The constructor passes this same structure to Shader2D, so vertices must be written in this
// layout; the two have to change together.
rt::Ref<platform::graphics4::VertexStructure> FontShader2D::getStructure() {
    return UVBitmapShader2DAlpha::getStructure();
}

void FontShader2D::setColorByName(platform::graphics4::Graphics* g, int32_t color, const rt::Dynamic& useAlpha) {
    // Null is tested before the conversion because reflect registers null as the default for an
    // omitted argument.
    setColor(g, color, useAlpha.isNull() ? true : rt::toBool(useAlpha));
}

void FontShader2D::reflect(rt::ClassBuilder<FontShader2D>& c) {
    c.name("com.brellwick.quonda.renderer.shader.FontShader2D")
        .parent<Shader2D>()
        .ctor<>()
        .method("setColor", &FontShader2D::setColorByName, {rt::Dynamic()})
        .method("setFont", &FontShader2D::setFont)
        .method("setWiggle", &FontShader2D::setWiggle)
        .staticField("instance", &instance)
        .staticField("wiggle_ct", &wiggle_ct)
        .staticMethod("incWiggle", &FontShader2D::incWiggle)
        .staticMethod("get", &FontShader2D::get)
        .staticMethod("getStructure", &FontShader2D::getStructure);
}

}  // namespace quonda::text
