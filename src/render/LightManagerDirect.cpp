// The direct lighting passes: point and spot lights over their volumes, the sun or moon
// over the whole screen and the dust that scatters light around lights.

#include <cmath>
#include <vector>

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/adv/AdvApp.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/common/Data.h"
#include "quonda/common/Settings.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "quonda/voxels/renderer/PSSMShadowMap.h"
#include "quonda/voxels/renderer/Vec3.h"
#include "render/AreaRenderer.h"
#include "render/Atmosphere.h"
#include "render/DeferredRenderer.h"
#include "render/FramePass.h"
#include "render/Frustum.h"
#include "render/LightManager.h"
#include "render/PointLight.h"
#include "render/RenderCodes.h"
#include "render/RenderHost.h"
#include "render/RenderTargetFlip.h"
#include "render/RenderedArea.h"
#include "render/Sphere.h"
#include "render/SpotLight.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/StringMap.h"
#include "runtime/Values.h"

namespace render {

namespace {

using platform::Image;
using platform::graphics4::Graphics;
using quonda::renderer::BlendMode;
using quonda::renderer::Camera;
using quonda::renderer::Mat4;
using quonda::renderer::Point;
using quonda::renderer::shader::Shader;
using ShaderRef = rt::Ref<Shader>;

// What every pass of one call reads of the view and the area.
struct DirectFrame {
    Graphics* g;
    Camera* camera;
    Mat4* view;
    double cx, cy, cz;
    double fx, fy, fz;  // viewing direction
    double sx, sy, sz;  // one over the area's extent in cells
    double yScale;
    DeferredRenderer* deferred;
    Image* mask;
    Mat4* screenToWorld;
    quonda::renderer::Color* water;
    // Where the composition left marks in the target's depth (none: no test on them), and the
    // shadow splits they name when they name one.
    bool marked = false;
    quonda::voxels::renderer::PSSMShadowMap* markSplits = nullptr;
    // Held: a spot's sheet script may give the camera another view or the area another
    // water colour while the passes still read these.
    rt::Ref<Mat4> viewHeld = nullptr;
    rt::Ref<quonda::renderer::Color> waterHeld = nullptr;
};

ShaderRef& lazyShader(ShaderRef& slot, const char* vertex, const char* fragment, bool volume) {
    if (!slot) {
        auto structure = volume ? quonda::renderer::shader::SolidColorShader2DAlpha::getStructure()
                                : quonda::renderer::shader::SolidColorShader2D::getStructure();
        slot = rt::make<Shader>(platform::Shaders::vertex(vertex), platform::Shaders::fragment(fragment), structure);
        if (volume) slot->cullMode = 0;
    }
    return slot;
}

void volumeMeshes(bool needFrustum) {
    if (!LightManager::sphere) LightManager::sphere = rt::make<Sphere>(3, nullptr, rt::Dynamic(), false, true);
    if (needFrustum && !LightManager::frustum) LightManager::frustum = rt::make<Frustum>(LightManager::FRUSTUM_NEAR);
}

bool isDark(const quonda::renderer::Color* c) {
    return !c || (c->r == 0 && c->g == 0 && c->b == 0);
}

// A light too faint to reach anywhere (or a spot of no width) has a volume of no size: drawing
// it lights nothing, and a spot's inverse frame would divide by 0.
bool hasVolume(double size) {
    return std::abs(size) > 0;
}

// Within 12 units beyond its range, and beyond its range only in front of the camera.
bool inReach(const DirectFrame& f, double x, double y, double z, double range) {
    const double dx = x - f.cx, dy = y - f.cy, dz = z - f.cz;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    return d < range + 12 && (d < range || dx * f.fx + dy * f.fy + dz * f.fz >= 0);
}

// "transform" = view x model, composed in the shared scratch matrix.
void setVolumeTransform(const DirectFrame& f, Shader* s, Mat4* model) {
    Mat4& cache = *rt::checkNotNull(LightManager::cache.get());
    quonda::renderer::Mat4base::setMatrix(cache.matrix, model->matrix);
    cache.multiplyThis(f.view->matrix);
    s->uniformMatrix4(f.g, rt::String("transform"), &cache);
}

void setGBuffer(const DirectFrame& f, Shader* s) {
    DeferredRenderer& d = *f.deferred;
    s->uniformImage(f.g, rt::String("colorTex"), d.color.get(), true, false);
    s->uniformImage(f.g, rt::String("normalTex"), d.normal.get(), true, false);
    s->uniformMatrix4(f.g, rt::String("screenToWorld"), f.screenToWorld);
    s->uniformImageDepth(f.g, rt::String("depthTex"), d.normal.get());
    s->uniformImage(f.g, rt::String("waterFlag"), d.water.get(), true, false);
}

void setVolumeUniforms(const DirectFrame& f, Shader* s) {
    s->uniform2f(f.g, rt::String("scale"), 1, f.yScale);
    setGBuffer(f, s);
    if (f.mask) s->uniformImage3D(f.g, rt::String("mask"), f.mask, true, true);
    s->uniform3f(f.g, rt::String("radius"), f.sx, f.sy, f.sz);
    s->uniform4f(f.g, rt::String("camera"), f.cx, f.cy, f.cz, -0.25 * (f.water ? f.water->a : 0));
}

// In normalised device depth, between the mark of the farthest shadow split (0.875 as a
// window depth) and the 1 of the pixels with nothing drawn.
constexpr double kAboveDrawnMarks = 2 * 0.9375 - 1;

// The window depth of the point of a sphere farthest along the view: every point of the
// sphere lies at this depth or nearer. Above 1 when that point is beyond the far plane or
// behind the camera.
double sphereFarDepth(const DirectFrame& f, double x, double y, double z, double r) {
    double clip[4];
    LightManager::toClip(f.view, x + r * f.fx, y + r * f.fy, z + r * f.fz, clip);
    if (!(clip[3] > 0)) return 2;
    return clip[2] / clip[3] * 0.5 + 0.5;
}

// The depth, in normalised device depth, at which a point light's volume is tested with a
// greater test against the composition's marks: 0 for a pixel seen through water, whose lit
// point may lie nearer than its surface, 0.5 + 0.125 k for one seen through air in shadow
// split k (the last split sharing split 2's), 1 where nothing was drawn. The volume passes the water's mark and the marks of
// every split up to the one its farthest point falls in: a dry pixel of a farther split lies
// beyond the light's reach, where the program would add nothing.
double volumeMarkDepth(const DirectFrame& f, const PointLight& l) {
    int split = 3;  // without split marks every dry pixel passes
    if (f.markSplits && f.markSplits->splitPane && f.markSplits->splitPane->data.size() >= 3) {
        // A margin over the rasteriser's rounding of the pixels' own depth. The programs
        // reach as far as the radius's square: one a script made negative reaches its size.
        const double far = sphereFarDepth(f, l.x, l.y, l.z, std::abs(l.radius)) + 1e-4;
        const std::vector<float>& pane = f.markSplits->splitPane->data;
        split = far < pane[0] ? 0 : (far < pane[1] ? 1 : (far < pane[2] ? 2 : 3));
    }
    const double mark = 0.5 + 0.125 * split + 0.0625;  // between the split's mark and the next
    return 2 * mark - 1;
}

void drawPointLights(const DirectFrame& f, rt::ArrayObj& lights) {
    volumeMeshes(false);
    Shader* s = nullptr;
    if (f.marked) {
        s = lazyShader(LightManager::pointLightsMarked, "light.vert", "point_light.frag", true).get();
        s->depthMode = codes::GREATER;  // no writes: the sun's pass through water reads the marks
    } else {
        s = lazyShader(LightManager::pointLights, "light.vert", "point_light.frag", true).get();
    }
    s->bind(f.g, BlendMode::ADD().get());
    setVolumeUniforms(f, s);
    for (int32_t i = 0; i < lights.length(); ++i) {
        auto* l = lights.items[size_t(i)].as<PointLight>();
        if (!l) continue;
        l->_render = false;
        if (!l->directLight || isDark(l->color.get()) || !l->matrix || !hasVolume(l->radius)) continue;
        l->_render = inReach(f, l->x, l->y, l->z, l->radius);
        if (!l->_render) continue;
        const quonda::renderer::Color& c = *l->color;
        const double k = LightManager::flicker(*l) * c.a;
        s->uniform4f(f.g, rt::String("lightPos"), l->x, l->y, l->z,
                     LightManager::getPointDepth(f.view, l->x, l->y, l->z));
        s->uniform4f(f.g, rt::String("lightColor"), k * c.r, k * c.g, k * c.b, l->radius * l->radius);
        s->uniform1f(f.g, rt::String("volumeDepth"), f.marked ? volumeMarkDepth(f, *l) : 0);
        setVolumeTransform(f, s, l->matrix.get());
        LightManager::sphere->render(f.g);
        ++LightManager::point_lights;
    }
}

// What a spot light projects: the sheet image, held (the sheet's offset script may give the
// sheet another), and the tile's rectangle in it as fractions of the image. Returned whole,
// so that no path reads a rectangle that was never filled.
struct SpotTexture {
    rt::Ref<Image> image;  // null: nothing to project
    double crop[4] = {0, 0, 0, 0};
};

// No image when the sheet's image has not arrived or the tile's cell names no rectangle.
SpotTexture spotTexture(const rt::Dynamic& tile) {
    // By name: a tile, its sheet and the sheet's rectangles may be a script's objects.
    const rt::Dynamic sheet = rt::readMember(tile, "sheet", false);
    if (sheet.isNull()) return {};
    SpotTexture t;
    t.image = rt::readMember(sheet, "image", false).asRef<Image>();
    const rt::Ref<Image>& image = t.image;
    if (!image || image->get_width() <= 0 || image->get_height() <= 0) return {};
    if (!rt::hasReadableMember(sheet, "getOffset")) return {};
    // By name: a light's tile and sheet are data's records or a script's own objects.
    const rt::Dynamic cell[] = {rt::readMember(tile, "x", false), rt::readMember(tile, "y", false)};
    const rt::Dynamic at = rt::callMethod(sheet, "getOffset", rt::Args(cell, 2));
    auto* rects = rt::readMember(sheet, "rects", false).as<rt::ArrayObj>();
    if (!at.isNumber() || !rects) return {};
    const int32_t n = rt::toInt(at);
    if (n < 0 || n >= rects->length()) return {};
    const rt::Dynamic r = rects->items[size_t(n)];
    if (r.isNull()) return {};
    const double w = image->get_width(), h = image->get_height();
    // By name: a sheet's cell rectangles are data's records or a script's own objects.
    t.crop[0] = rt::toNumber(rt::readMember(r, "x", false)) / w;
    t.crop[1] = rt::toNumber(rt::readMember(r, "y", false)) / h;
    t.crop[2] = rt::toNumber(rt::readMember(r, "width", false)) / w;
    t.crop[3] = rt::toNumber(rt::readMember(r, "height", false)) / h;
    return t;
}

void drawSpotLights(const DirectFrame& f, rt::ArrayObj& lights) {
    volumeMeshes(true);
    Shader* s = lazyShader(LightManager::spotLights, "light.vert", "spot_light.frag", true).get();
    s->bind(f.g, BlendMode::ADD().get());
    setVolumeUniforms(f, s);
    for (int32_t i = 0; i < lights.length(); ++i) {
        auto* l = lights.items[size_t(i)].as<SpotLight>();
        if (!l) continue;
        l->_render = false;
        if (l->tile.isNull() || isDark(l->color.get()) || !l->matrix || !l->inverseMatrix || !l->direction ||
            !hasVolume(l->spread * l->length))
            continue;
        const double dx = l->x - f.cx, dy = l->y - f.cy, dz = l->z - f.cz;
        if (!(std::sqrt(dx * dx + dy * dy + dz * dz) < l->length + 12) || !LightManager::spotInView(f.view, l))
            continue;
        // Held: the sheet's offset script may take the light out of the list that held it.
        const rt::Ref<SpotLight> held(l);
        const SpotTexture texture = spotTexture(l->tile);
        if (!texture.image) continue;
        // The script may also have cleared what the light is drawn with.
        if (!l->color || !l->matrix || !l->inverseMatrix || !l->direction) continue;
        l->_render = true;
        s->uniformImage(f.g, rt::String("spot_texture"), texture.image.get(), true, true);
        const double* crop = texture.crop;
        s->uniform4f(f.g, rt::String("crop"), crop[0], crop[1], crop[2], crop[3]);
        const Point& d = *l->direction;
        s->uniform4f(f.g, rt::String("lightPos"), l->x, l->y, l->z,
                     LightManager::getPointDepth(f.view, l->x + 2 * d.x, l->y + 2 * d.y, l->z + 2 * d.z));
        const quonda::renderer::Color& c = *l->color;
        const double k = LightManager::flicker(*l) * c.a * l->directPower;
        s->uniform4f(f.g, rt::String("lightColor"), k * c.r, k * c.g, k * c.b, l->length * l->length);
        s->uniformMatrix4(f.g, rt::String("posToFrustum"), l->inverseMatrix.get());
        s->uniform1f(f.g, rt::String("volumeDepth"), 0);
        setVolumeTransform(f, s, l->matrix.get());
        LightManager::frustum->render(f.g);
        ++LightManager::spot_lights;
    }
}

// The water height under (x, y) as the area keeps it; none gives minus infinity.
double waterHeightAt(const rt::Dynamic& area, double x, double y) {
    return RenderedArea::of(area).renderedWaterHeight(x, y);
}

double projectionElement(Camera* camera, int32_t k) {
    return camera->projection ? camera->projection->_get(k) : 0;
}

double frac(double t) {
    return t - std::floor(t);
}

// What the sun's programs read, set on s bound on the frame's graphics.
void setSunInputs(const DirectFrame& f, const rt::Dynamic& area, Atmosphere& a,
                  quonda::voxels::renderer::PSSMShadowMap* shadows, Shader* s) {
    using quonda::voxels::renderer::Vec3;
    s->uniform4f(f.g, rt::String("crop"), 0.5, RenderTargetFlip::invertedY() ? 0.5 : -0.5, 0.5, 0.5);
    s->uniform4f(f.g, rt::String("screenCrop"), 1, 1, 0, 0);
    setGBuffer(f, s);
    Vec3* sky = a.skyColor.get();
    Vec3* dir = a.lightDir.get();
    Vec3* col = a.lightColor.get();
    if (sky) s->uniform3f(f.g, rt::String("skyColor"), sky->x, sky->y, sky->z);
    s->uniform3f(f.g, rt::String("camera"), f.cx, f.cy, f.cz);
    if (dir) s->uniform3f(f.g, rt::String("lightDir"), dir->x, dir->y, dir->z);
    const double density = f.water ? f.water->a : 0;
    const double under = std::min(1.0, std::exp((f.cz - waterHeightAt(area, f.cx, f.cy)) * density * 0.1875));
    const double low = std::min(1.0, 50 * (dir ? dir->z : 0));
    if (col)
        s->uniform3f(f.g, rt::String("lightColor"), under * low * col->x, under * low * col->y, under * low * col->z);
    if (shadows) {
        s->uniform3f(f.g, rt::String("unproject"), 0.5 * projectionElement(f.camera, 14),
                     0.5 * projectionElement(f.camera, 6) - 0.5, waterHeightAt(area, 0, 0));
        shadows->bind(f.g, s);
        RenderedArea& shown = RenderedArea::of(area);
        if (Image* wave = RenderHost::frameImage(shown.renderedWaves())) {
            Point* speed = shown.renderedWaveSpeed();
            Point* scale = shown.renderedWaveScale();
            if (speed && scale) {
                const double w = AreaRenderer::waveFrame;
                s->uniformImage(f.g, rt::String("wave"), wave, false, true);
                s->uniform4f(f.g, rt::String("waveParams1"), frac(w * speed->x), frac(w * speed->y), scale->x,
                             scale->y);
            }
        }
    } else {
        // Held: the area may hand out a height map nothing else holds.
        const rt::Ref<Image> heightmap = RenderedArea::of(area).renderedMap(RenderedArea::Maps::Heights);
        if (heightmap) s->uniformImage(f.g, rt::String("heightmap"), heightmap.get(), true, false);
        s->uniform3f(f.g, rt::String("invArea"), f.sx, f.sy, 1.0 / 255);
    }
}

// The sun or moon through one of its programs: without shadow maps the program that tests
// the height map; with them, the program that decides per pixel whether it is seen through
// water, or, when the frame has sorted the pixels, the one of the path `wet` names.
void drawSunOrMoon(const DirectFrame& f, const rt::Dynamic& area, Atmosphere& a, const rt::Dynamic& shadowMap,
                   LightManager::SunPixels pixels, bool wet) {
    using SunPixels = LightManager::SunPixels;
    auto* shadows = shadowMap.as<quonda::voxels::renderer::PSSMShadowMap>();
    Shader* s = nullptr;
    const bool marked = pixels == SunPixels::Marked || pixels == SunPixels::MarkedDry;
    if (!shadows && marked) {
        s = lazyShader(LightManager::directionalLightNoShadowMarked, "screenquad_depth.vert",
                       "directional_light_noshadow.frag", false)
                .get();
        s->depthMode = codes::GREATER;  // no writes: the marks stay for the passes after
    } else if (!shadows)
        s = lazyShader(LightManager::directionalLightNoShadow, "screenquad.vert", "directional_light_noshadow.frag",
                       false)
                .get();
    else if (pixels == SunPixels::Unsorted)
        s = lazyShader(LightManager::directionalLight, "screenquad.vert", "directional_light.frag", false).get();
    else if (wet)
        s = FramePass::pathShader(LightManager::directionalLightWet, "directional_light.frag", 2, codes::GREATER).get();
    else if (pixels == SunPixels::Marked || pixels == SunPixels::MarkedDry)
        s = FramePass::pathShader(LightManager::directionalLightAir, "directional_light.frag", 1, codes::EQUAL).get();
    else
        s = FramePass::pathShader(LightManager::directionalLightDry, "directional_light.frag", 1, 0).get();
    s->bind(f.g, BlendMode::ADD().get());
    // Above every mark of a pixel with something drawn, below the 1 of those with nothing.
    if (!shadows && marked) s->uniform1f(f.g, rt::String("quadDepth"), kAboveDrawnMarks);
    setSunInputs(f, area, a, shadows, s);
    quonda::renderer::QuadRenderable::screenQuad()->render(f.g);
}

bool dustSetting() {
    quonda::common::Settings* settings = quonda::adv::AdvApp::settings.get();
    auto d = settings ? settings->get(rt::String("dust")) : nullptr;
    const rt::Dynamic v = d ? d->getBool() : rt::Dynamic();
    return v.isBool() && v.asBool();
}

void drawDust(const DirectFrame& f, Image* dust, rt::ArrayObj* pl, rt::ArrayObj* sl) {
    const double D = LightManager::dust_ct;
    const double q1 = 0.25 * std::sin(2 * M_PI * D) + std::atan2(f.fy, f.fx) * 10 / M_PI;
    const double pitch = RenderTargetFlip::invertedY() ? 1 : -1;
    const double q2 = D + pitch * std::asin(std::clamp(f.fz, -1.0, 1.0)) * 10 / M_PI;
    if ((!pl || pl->length() == 0) && (!sl || sl->length() == 0)) return;
    volumeMeshes(false);
    Shader* s = lazyShader(LightManager::pointLightDust, "dust.vert", "point_light_dust.frag", true).get();
    s->bind(f.g, BlendMode::PREMULTIPLIED_ALPHA().get());
    DeferredRenderer& d = *f.deferred;
    s->uniform2f(f.g, rt::String("scale"), 1, f.yScale);
    s->uniformImage(f.g, rt::String("dust"), dust, false, true);
    s->uniformMatrix4(f.g, rt::String("screenToWorld"), f.screenToWorld);
    s->uniformImageDepth(f.g, rt::String("depthTex"), d.normal.get());
    s->uniform3f(f.g, rt::String("cameraPos"), f.cx, f.cy, f.cz);
    s->uniform4f(f.g, rt::String("dustParams"), 4 * f.camera->aspect, 4, q1, q2);
    const quonda::renderer::Color* wc = f.water;
    if (wc) s->uniform4f(f.g, rt::String("waterColor"), 0.5 * wc->r, 0.5 * wc->g, 0.5 * wc->b, -wc->a);
    s->uniformImage(f.g, rt::String("waterBlock"), d.water_block.get(), true, false);
    s->uniformImage(f.g, rt::String("waterFlag"), d.water.get(), true, false);
    Image* water = rt::checkNotNull(d.water.get());
    s->uniform4f(f.g, rt::String("unproject"), projectionElement(f.camera, 14), projectionElement(f.camera, 6),
                 1.0 / water->get_width(), 1.0 / water->get_height());
    auto draw = [&](const quonda::renderer::Color& c, double x, double y, double z, Mat4* m) {
        s->uniform3f(f.g, rt::String("lightPos"), x, y, z);
        s->uniform4f(f.g, rt::String("lightColor"), 0.5 * c.a * c.r, 0.5 * c.a * c.g, 0.5 * c.a * c.b, -0.02);
        setVolumeTransform(f, s, m);
        LightManager::sphere->render(f.g);
    };
    for (int32_t i = 0; pl && i < pl->length(); ++i) {
        auto* l = pl->items[size_t(i)].as<PointLight>();
        if (l && l->renderDust && l->_render && l->color && l->dust_matrix)
            draw(*l->color, l->x, l->y, l->z, l->dust_matrix.get());
    }
    for (int32_t i = 0; sl && i < sl->length(); ++i) {
        auto* l = sl->items[size_t(i)].as<SpotLight>();
        if (!l || !l->renderDust || !(l->dust_radius > 0) || isDark(l->color.get()) || !l->dust_matrix) continue;
        const auto& m = l->dust_matrix->elements();
        const double x = quonda::renderer::Mat4base::at(m, 12), y = quonda::renderer::Mat4base::at(m, 13),
                     z = quonda::renderer::Mat4base::at(m, 14);
        if (inReach(f, x, y, z, l->dust_radius)) draw(*l->color, x, y, z, l->dust_matrix.get());
    }
}

// What every pass of one call reads, of the view on g and the area.
DirectFrame directFrame(Graphics* g, Camera* camera, const rt::Dynamic& area, DeferredRenderer* deferred, Image* mask,
                        Mat4* screenToWorld) {
    rt::checkNotNull(g);
    rt::checkNotNull(camera);
    DirectFrame f{g,         camera,
                  nullptr,   camera->x,
                  camera->y, camera->z,
                  0,         0,
                  0,         0,
                  0,         0,
                  0,         rt::checkNotNull(deferred),
                  mask,      rt::checkNotNull(screenToWorld),
                  nullptr};
    auto* bounds = RenderedArea::of(area).renderedBounds();
    if (bounds) {
        f.sx = 1.0 / (16.0 * bounds->max_x);
        f.sy = 1.0 / (16.0 * bounds->max_y);
        f.sz = 1.0 / (16.0 * bounds->max_z);
    }
    if (camera->dirty & 2) camera->updateView();
    f.view = rt::checkNotNull(camera->transform.get());
    f.viewHeld = rt::Ref<Mat4>(f.view);
    const rt::Ref<Point> dir = rt::checkNotNull(camera->rotation.get())->getDir();
    f.fx = dir->x;
    f.fy = dir->y;
    f.fz = dir->z;
    f.yScale = RenderTargetFlip::invertedY() ? 1 : -1;
    f.water = RenderedArea::of(area).renderedWaterColor();
    f.waterHeld = rt::Ref<quonda::renderer::Color>(f.water);
    return f;
}

}  // namespace

void LightManager::renderDirectLighting(Graphics* g, Camera* camera, const rt::Dynamic& area,
                                        DeferredRenderer* deferred, Image* mask, bool lightUp,
                                        const rt::Dynamic& shadowMap, Mat4* screenToWorld) {
    renderDirectLighting(g, camera, area, deferred, mask, lightUp, shadowMap, screenToWorld, SunPixels::Unsorted);
}

bool LightManager::setSunUniforms(Graphics* g, Shader* s, Camera* camera, const rt::Dynamic& area,
                                  DeferredRenderer* deferred, Mat4* screenToWorld, const rt::Dynamic& shadowMap) {
    auto* a = RenderedArea::of(area).renderedAtmosphere().as<Atmosphere>();
    auto* shadows = shadowMap.as<quonda::voxels::renderer::PSSMShadowMap>();
    if (!a) return false;
    setSunInputs(directFrame(g, camera, area, deferred, nullptr, screenToWorld), area, *a, shadows,
                 rt::checkNotNull(s));
    return true;
}

void LightManager::renderDirectLighting(Graphics* g, Camera* camera, const rt::Dynamic& area,
                                        DeferredRenderer* deferred, Image* mask, bool lightUp,
                                        const rt::Dynamic& shadowMap, Mat4* screenToWorld, SunPixels sunPixels,
                                        bool marksBySplit) {
    DirectFrame f = directFrame(g, camera, area, deferred, mask, screenToWorld);
    f.marked = sunPixels == SunPixels::Marked || sunPixels == SunPixels::MarkedDry;
    if (f.marked && marksBySplit) f.markSplits = shadowMap.as<quonda::voxels::renderer::PSSMShadowMap>();
    point_lights = 0;
    spot_lights = 0;

    // Held: a spot's sheet script may give the area other lists meanwhile.
    const rt::Ref<rt::ArrayObj> plHeld(RenderedArea::of(area).renderedPointLights()),
        slHeld(RenderedArea::of(area).renderedSpotLights());
    rt::ArrayObj* pl = plHeld.get();
    rt::ArrayObj* sl = slHeld.get();
    if (pl && pl->length() > 0) drawPointLights(f, *pl);
    if (sl && sl->length() > 0) drawSpotLights(f, *sl);
    if (lightUp)
        if (auto* a = RenderedArea::of(area).renderedAtmosphere().as<Atmosphere>()) {
            drawSunOrMoon(f, area, *a, shadowMap, sunPixels, false);
            // Marks in the depth: the pixels seen through water are drawn as a second pass.
            if (sunPixels == SunPixels::Marked && shadowMap.as<quonda::voxels::renderer::PSSMShadowMap>())
                drawSunOrMoon(f, area, *a, shadowMap, sunPixels, true);
        }

    if (!dustSetting()) return;
    Image* dust = RenderHost::frameImage(RenderedArea::of(area).renderedDust());
    if (dust) drawDust(f, dust, pl, sl);
}

}  // namespace render
