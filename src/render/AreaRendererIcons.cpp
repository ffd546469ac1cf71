// Model previews drawn into images: the player preview and the icons scripts make.

#include <algorithm>
#include <cstdio>

#include "platform/Image.h"
#include "quonda/common/Pair.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Matrix3DArray.h"
#include "quonda/renderer/Point.h"
#include "quonda/voxels/world/Model.h"
#include "render/AreaRenderer.h"
#include "render/FramePass.h"
#include "render/MainShader.h"
#include "render/RenderHost.h"
#include "runtime/IntMap.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace render {

using platform::Image;
using platform::graphics4::Graphics;
using quonda::renderer::BlendMode;
using quonda::renderer::Camera;
using quonda::renderer::Color;
using quonda::renderer::shader::Shader;
using quonda::voxels::world::Model;

namespace {

// One channel of a colour as a byte, out-of-range values held to the ends.
uint32_t channelByte(double v) {
    return uint32_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
}

uint32_t argbOf(const Color& c) {
    return channelByte(c.a) << 24 | channelByte(c.r) << 16 | channelByte(c.g) << 8 | channelByte(c.b);
}

// The models of one pass, each kind's shader bound once per run of that kind.
struct IconPass {
    MainShader& shaders;
    Graphics* g;
    quonda::renderer::Mat4* vp;
    const Color& ambient;
    const Color& light;
    const quonda::renderer::Point& lightPos;
    int32_t kind = 0;

    void draw(Model& m) {
        const int32_t k = m.animation ? 2 : 1;
        rt::Ref<Image> bones;
        if (m.animation && m.animation->matrices) bones = m.animation->matrices->getImage();
        Shader* s = rt::checkNotNull(k == 2 ? shaders.animatedIconShader.get() : shaders.iconShader.get());
        if (k != kind) {
            kind = k;
            s->bind(g, BlendMode::ALPHA().get());
            s->uniformMatrix4(g, rt::String("transform"), vp);
            s->uniform3f(g, rt::String("ambient"), ambient.r, ambient.g, ambient.b);
            s->uniform3f(g, rt::String("lightColor"), light.r, light.g, light.b);
            s->uniform3f(g, rt::String("lightPos"), lightPos.x, lightPos.y, lightPos.z);
        }
        m.render(s, g, bones.get(), false);
    }
};

}  // namespace

rt::Ref<quonda::common::Pair> AreaRenderer::getIconTexture(int32_t width, int32_t height) {
    // Both sides at most the largest render target keep the key within 31 bits.
    if (width < 1 || height < 1 || width > Image::kMaxSize || height > Image::kMaxSize) {
        std::printf("renderIcon: no icon targets of %d x %d (sides 1 to %d)\n", width, height, Image::kMaxSize);
        return nullptr;
    }
    if (!iconTextures.as<rt::IntMap>()) iconTextures = rt::Dynamic(rt::make<rt::IntMap>());
    auto& map = *iconTextures.as<rt::IntMap>();
    const int64_t key = (int64_t(height) + 16384) * 32768 + (int64_t(width) + 16384);
    if (auto* pair = map.get(int32_t(key)).as<quonda::common::Pair>()) return rt::Ref<quonda::common::Pair>(pair);
    // The colour target draws with the depth of the normal target it is begun beside.
    auto pair = rt::make<quonda::common::Pair>(
        rt::Dynamic(Image::createRenderTarget(width, height)),
        rt::Dynamic(Image::createRenderTarget(width, height, platform::TextureFormat::RGBA32,
                                              platform::DepthStencilFormat::Depth24)));
    map.set(int32_t(key), rt::Dynamic(pair));
    return pair;
}

void AreaRenderer::clearIconTextures() {
    if (auto* map = iconTextures.as<rt::IntMap>())
        for (int32_t key : map->keys())
            if (auto* pair = map->get(key).as<quonda::common::Pair>())
                for (const rt::Dynamic* image : {&pair->first, &pair->second})
                    if (auto* i = image->as<Image>()) i->unload();
    iconTextures = rt::Dynamic();
}

void AreaRenderer::renderIcon(Image* target, Camera* camera, rt::ArrayObj* models, rt::ArrayObj* particles,
                              Color* lightColor, Color* ambient, Color* background, quonda::renderer::Point* lightPos) {
    rt::checkNotNull(target);
    rt::checkNotNull(camera);
    rt::checkNotNull(models);
    // 1. What the game queued for its update (animated models, handlers) runs first.
    RenderHost::update();
    const int32_t tw = target->get_width(), th = target->get_height();
    const rt::Ref<quonda::common::Pair> pair = getIconTexture(2 * tw, 2 * th);
    if (!pair) return;
    // Held, as the top models and the particles below: the particles' scripts may change the
    // pair, the model list or the particle list while the icon is drawn.
    const rt::Ref<Image> aHeld(pair->first.as<Image>()), bHeld(pair->second.as<Image>());
    Image& a = *rt::checkNotNull(aHeld.get());
    Image& b = *rt::checkNotNull(bHeld.get());
    const Color light = lightColor ? Color(lightColor->r, lightColor->g, lightColor->b) : Color(10, 10, 10);
    const Color amb = ambient ? Color(ambient->r, ambient->g, ambient->b) : Color(0, 0, 0);

    auto extra = rt::makeArray({rt::Dynamic(rt::Ref<Image>(&a))});
    rt::Ref<Graphics> g = FramePass::switchTo(nullptr, &b, extra.get());
    g->clear(background ? argbOf(*background) : 0u, 1.0, std::nullopt);

    const double aspect = double(tw) / double(th);
    if (camera->aspect != aspect) camera->set_aspect(aspect);
    if (camera->zFar != 32) camera->set_zFar(32);
    const auto pos = lightPos ? rt::Ref<quonda::renderer::Point>(lightPos)
                              : rt::make<quonda::renderer::Point>(camera->x, camera->y, camera->z, 1);
    const rt::Ref<MainShader> shaders = RenderHost::sharedShaders();
    camera->updateView();

    std::vector<rt::Ref<Model>> top;
    IconPass pass{*shaders, g.get(), camera->transform.get(), amb, light, *pos};
    for (const rt::Dynamic& v : models->items) {
        Model& m = *rt::checkNotNull(v.as<Model>());
        if (m.userData.isString() && m.userData.asString() == rt::String("top"))
            top.emplace_back(&m);
        else
            pass.draw(m);
    }

    // Outlines from the normals alone, then the particles.
    g = FramePass::switchTo(g.get(), &a, nullptr);
    drawLines(g.get(), &b, b.get_width(), b.get_height(), camera, 1.0, 8.0, 0.0, 0.0);
    if (particles)
        for (const rt::Dynamic& p : std::vector<rt::Dynamic>(particles->items)) {
            const rt::Dynamic args[] = {rt::Dynamic(g), rt::Dynamic(camera),
                                        rt::Dynamic(BlendMode::PREMULTIPLIED_ALPHA())};
            // By name: the list is the one a script hands renderIcon, of any objects.
            rt::callMethod(p, "render", rt::Args(args, 3));
        }

    if (!top.empty()) {
        g = FramePass::switchTo(g.get(), &b, extra.get());
        IconPass topPass{*shaders, g.get(), camera->transform.get(), amb, light, *pos};
        for (const rt::Ref<Model>& m : top) topPass.draw(*m);
    }

    // A 2 x 2 box filter into the caller's image, upright as a user-interface image.
    g = FramePass::switchTo(g.get(), target, nullptr);
    const rt::Ref<Shader> half = FramePass::screenShader(halfSize, "half_size.frag");
    half->bind(g.get(), BlendMode::NONE().get());
    half->uniformImage(g.get(), rt::String("colorTexture"), &a, true, false, false);
    half->uniform4f(g.get(), rt::String("crop"), 0.5, -0.5, 0.5, 0.5);
    half->uniform4f(g.get(), rt::String("screenCrop"), 1, 1, 0, 0);
    half->uniform3f(g.get(), rt::String("sampleDist"), 1.0 / a.get_width(), 1.0 / a.get_height(), 0);
    FramePass::drawScreenQuad(g.get());
    Shader::end(g.get());
}

}  // namespace render
