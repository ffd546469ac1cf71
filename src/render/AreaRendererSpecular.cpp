// Specular maps packed into the fourth channel of normal maps.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "platform/Image.h"
#include "platform/graphics4/Device.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/shader/Shader.h"
#include "render/AreaRenderer.h"
#include "render/FramePass.h"
#include "runtime/AnonObj.h"
#include "runtime/ArrayObj.h"
#include "runtime/MapObj.h"
#include "runtime/ObjectMap.h"
#include "runtime/ScriptException.h"

namespace render {

using platform::Image;
using platform::TextureFormat;
using quonda::renderer::BlendMode;
using quonda::renderer::shader::Shader;

namespace {

constexpr double kRed = 0.299, kGreen = 0.587, kBlue = 0.114;

// The images whose texels the CPU can read: every format a plain image is made in.
bool readable(const Image& i) {
    return !i.isRenderTarget() && i.layers() == 0 && i.get_depth() == 0 &&
           (i.format() == TextureFormat::RGBA32 || i.format() == TextureFormat::L8 ||
            i.format() == TextureFormat::RGBA128);
}

// A format with a fourth channel to pack into.
bool hasFourthChannel(TextureFormat f) {
    return f == TextureFormat::RGBA32 || f == TextureFormat::RGBA64 || f == TextureFormat::RGBA128;
}

// The weighted luminance of texel (x, y), from 0 to 1 for the byte formats.
double luminanceAt(const Image& image, std::span<const uint8_t> t, int64_t x, int64_t y) {
    const size_t i = size_t(y * image.get_width() + x);
    switch (image.format()) {
    case TextureFormat::L8: return t[i] / 255.0;  // grey in every channel: the weights sum to 1
    case TextureFormat::RGBA128: {
        float c[3];
        std::memcpy(c, t.data() + i * 16, sizeof c);
        return kRed * c[0] + kGreen * c[1] + kBlue * c[2];
    }
    default: return (kRed * t[i * 4] + kGreen * t[i * 4 + 1] + kBlue * t[i * 4 + 2]) / 255.0;
    }
}

// The luminance at texture coordinate (u, v), filtered as the GPU filters with clamped
// addressing: the four nearest texel centres, weighted by distance.
double filteredLuminance(const Image& image, std::span<const uint8_t> t, double u, double v) {
    const int64_t w = image.get_width(), h = image.get_height();
    const double sx = u * double(w) - 0.5, sy = v * double(h) - 0.5;
    const double fx0 = std::floor(sx), fy0 = std::floor(sy);
    const double fx = sx - fx0, fy = sy - fy0;
    const auto clampX = [w](double x) { return std::clamp<int64_t>(int64_t(x), 0, w - 1); };
    const auto clampY = [h](double y) { return std::clamp<int64_t>(int64_t(y), 0, h - 1); };
    const int64_t x0 = clampX(fx0), x1 = clampX(fx0 + 1), y0 = clampY(fy0), y1 = clampY(fy0 + 1);
    const double top = luminanceAt(image, t, x0, y0) * (1 - fx) + luminanceAt(image, t, x1, y0) * fx;
    const double bottom = luminanceAt(image, t, x0, y1) * (1 - fx) + luminanceAt(image, t, x1, y1) * fx;
    return top * (1 - fy) + bottom * fy;
}

// The packed value as the 8-bit target the GPU packs into would hold it.
uint8_t packedByte(double luminance, double scale) {
    return uint8_t(std::lround(std::clamp(luminance * scale, 0.0, 1.0) * 255));
}

void setFourthChannel(Image& normal, std::span<uint8_t> n, size_t texel, uint8_t value) {
    if (normal.format() == TextureFormat::RGBA128) {
        const float f = float(value / 255.0);
        std::memcpy(n.data() + texel * 16 + 12, &f, sizeof f);
    } else {
        n[texel * 4 + 3] = value;
    }
}

// Both images keep their texels: the packing is worked out on them, and the GPU copy is
// made from the result.
void packOnCpu(Image& normal, Image& specular, double scale) {
    const std::span<uint8_t> n = normal.lock();
    const std::span<const uint8_t> s = specular.lock();
    const int64_t w = normal.get_width(), h = normal.get_height();
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x) {
            const double lum = filteredLuminance(specular, s, (double(x) + 0.5) / double(w), (double(y) + 0.5) / double(h));
            setFourthChannel(normal, n, size_t(y * w + x), packedByte(lum, scale));
        }
    normal.unlock();
}

// A render target on either side: the packing program draws the result into a new target,
// which then becomes the normal map's contents.
bool packOnGpu(Image& normal, Image& specular, double scale) {
    if (!platform::graphics4::Device::current()) return false;
    const rt::Ref<Image> target = Image::createRenderTarget(normal.get_width(), normal.get_height());
    rt::Ref<platform::graphics4::Graphics> g = target->get_g4();
    g->begin();
    Shader::current = nullptr;  // bound on other graphics, not on these
    const rt::Ref<Shader> s = FramePass::screenShader(AreaRenderer::pack_specular, "pack_specular.frag");
    s->bind(g.get(), BlendMode::NONE().get());
    s->uniformImage(g.get(), rt::String("normal"), &normal, true, true, false);
    s->uniformImage(g.get(), rt::String("specular"), &specular, true, true, false);
    s->uniform3f(g.get(), rt::String("specularScale"), kRed * scale, kGreen * scale, kBlue * scale);
    s->uniform4f(g.get(), rt::String("crop"), 0.5, Image::renderTargetsInvertedY() ? 0.5 : -0.5, 0.5, 0.5);
    s->uniform4f(g.get(), rt::String("screenCrop"), 1, 1, 0, 0);
    FramePass::drawScreenQuad(g.get());
    Shader::end(g.get());
    bool done = false;
    if (normal.isRenderTarget()) {
        done = normal.copyTargetFrom(*target);
    } else if (const platform::Pixels px = target->readPixels(); !px.empty()) {
        // The target's rows follow the normal map's texture rows, its first row first.
        const std::span<uint8_t> n = normal.lock();
        for (size_t texel = 0; texel < px.rgba().size() / 4; ++texel)
            setFourthChannel(normal, n, texel, px.rgba()[texel * 4 + 3]);
        normal.unlock();
        done = true;
    }
    target->unload();
    return done;
}

}  // namespace

void AreaRenderer::packSpecular(const rt::Ref<platform::Image>& normal, const rt::Ref<platform::Image>& specular,
                                double scale) {
    rt::checkNotNull(normal.get());
    // Both images must have loaded: a map recorded before that would never be packed. One
    // made by a script may be empty in one direction alone (5 x 0), with no texel to read.
    if (!specular || specular->get_realWidth() == 0 || specular->get_realHeight() == 0 ||
        normal->get_realWidth() == 0 || normal->get_realHeight() == 0)
        return;
    // The record list says what was packed (the game's reload starts it over); the map
    // mirrors it for scripts.
    if (!packed) packed = rt::make<rt::ArrayObj>();
    for (const rt::Dynamic& p : packed->items)
        if (auto* r = p.as<rt::AnonObj>(); r && r->get("normal").as<platform::Image>() == normal.get()) return;
    // A map without a fourth channel has nowhere to take the gloss; one that could not be
    // packed now is not recorded, so a later call may still pack it.
    if (!hasFourthChannel(normal->format()) || normal->layers() > 0 || normal->get_depth() > 0) return;
    if (readable(*normal) && readable(*specular)) {
        packOnCpu(*normal, *specular, scale);
    } else if (specular->format() == TextureFormat::DEPTH16 || specular->layers() > 0 ||
               specular->get_depth() > 0 || !packOnGpu(*normal, *specular, scale)) {
        return;
    }
    if (!packed_specular.as<rt::MapObj>()) packed_specular = rt::Dynamic(rt::make<rt::ObjectMap>());
    packed_specular.as<rt::MapObj>()->mapSet(rt::Dynamic(normal), rt::Dynamic(true));
    packed->items.push_back(
        rt::Dynamic(rt::make<rt::AnonObj>(std::initializer_list<std::pair<std::string_view, rt::Dynamic>>{
            {"normal", rt::Dynamic(normal)}, {"specular", rt::Dynamic(specular)}, {"scale", rt::Dynamic(scale)}})));
}

}  // namespace render
