/*
 * Builds the light grid for one camera per render call and leaves it in `front`, with its window
 * in `offset`, for bind to hand to a drawing shader. render sizes and places the window, gathers
 * and signs the inputs, then chooses between finishing a kept grid again, splitting it into parts
 * and spreading it whole. A spread is a seed, one weigh pass and the steps of propagateIn. Results
 * that outlive a call sit in `views`, one entry per camera, while `weights` and `steps` are
 * scratch targets that all views share and each spread overwrites.
 */
#include "render/IndirectRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <span>

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/VertexStructure.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "quonda/voxels/renderer/Vec3.h"
#include "render/InputSignature.h"
#include "render/LightManager.h"
#include "render/RenderTargetFlip.h"
#include "render/RenderedArea.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace render {

using platform::Image;
using platform::graphics4::Graphics;
using quonda::renderer::BlendMode;
using quonda::renderer::shader::Shader;

// The programs here are static and so shared by every renderer. makeTargets replaces `light` for
// all of them; `skylight` and `finish_light` are made on first use and stay through a change of
// grid size, which they get as uniforms or do not need.
rt::Ref<Shader> IndirectRenderer::light;
rt::Ref<Shader> IndirectRenderer::blur;
rt::Ref<Shader> IndirectRenderer::skylight;
rt::Ref<Shader> IndirectRenderer::finish_light;
rt::Ref<platform::graphics4::VertexStructure> IndirectRenderer::_structure;

namespace {

rt::Ref<Shader> gridQuadShader(const char* fragment) {
    return rt::make<Shader>(platform::Shaders::vertex("screenquad.vert"), platform::Shaders::fragment(fragment),
                            quonda::renderer::shader::SolidColorShader2D::getStructure());
}

// The program that splats the lights into the grid.
rt::Ref<Shader> lightSplatShader() {
    return rt::make<Shader>(platform::Shaders::vertex("lights.vert"), platform::Shaders::fragment("solidcolor.frag"),
                            IndirectRenderer::getStructure());
}

// Expects the shader to be bound already. The sign of the y term follows the target's orientation,
// which is why sign() also puts invertedY into the digest.
void gridCrop(Shader* s, Graphics* g) {
    s->uniform4f(g, rt::String("crop"), 0.5, RenderTargetFlip::invertedY() ? 0.5 : -0.5, 0.5, 0.5);
    s->uniform4f(g, rt::String("screenCrop"), 1, 1, 0, 0);
}

void drawGridQuad(Graphics* g) {
    quonda::renderer::QuadRenderable::screenQuad()->render(g);
}

void endGridPass(Graphics* g) {
    Shader::end(g);
}

// The scale the grid is built at: 1 to MAX_SCALE, one warning for each value held to it.
int32_t gridScale(int32_t s) {
    // Only the last value warned about is remembered. A script passing 12 every frame gets 8 and
    // one line of output, but 12, 20, 12 prints three times.
    static int32_t warned = 1;
    const int32_t held = std::clamp(s, 1, IndirectRenderer::MAX_SCALE);
    if (held != s && s != warned) {
        std::printf("WARNING: light grid scale %d is outside 1 to %d; %d is used\n", s, IndirectRenderer::MAX_SCALE,
                    held);
        std::fflush(stdout);
        warned = s;
    }
    return held;
}

// Floors before the conversion, because a plain cast would round toward zero: -0.5 has to give
// cell -1, not 0.
int32_t floorToCell(double v) {
    return rt::doubleToInt(std::floor(v));
}

// The low corner along one axis, kept inside an area of `extent` cells.
int32_t clampAxis(int32_t v, int32_t extent, int32_t window) {
    if (v < 0) return 0;
    // The highest corner at which the window still ends inside the area: extent 256 and window 64
    // give 192, so a corner of 200 comes back as 192. The subtraction is unsigned so that extreme
    // extents wrap instead of being undefined.
    const int32_t top = int32_t(uint32_t(extent) - uint32_t(window));
    return v > top ? top : v;
}

// An image the area keeps up to date on request; null when it keeps none.
rt::Ref<Image> areaImage(const rt::Dynamic& area, RenderedArea::Maps which) {
    return RenderedArea::of(area).renderedMap(which);
}

}  // namespace

// `offset` exists from the start because place() writes into this object and does not make one.
// The targets wait for the first render, when the scale is known.
IndirectRenderer::IndirectRenderer() : offset(rt::make<quonda::renderer::Point>()) {}

rt::Ref<platform::graphics4::VertexStructure> IndirectRenderer::getStructure() {
    // Built once and then shared. The order of the two entries has to match the order in which
    // GridLights::addQuad pushes its floats.
    if (!_structure) {
        _structure = rt::make<platform::graphics4::VertexStructure>();
        _structure->add(rt::String("vPos"), platform::graphics4::VertexData::Float32_3X);
        _structure->add(rt::String("vColor"), platform::graphics4::VertexData::Float32_3X);
    }
    return _structure;
}

void IndirectRenderer::place(const rt::Dynamic& area, const rt::Dynamic& cameraValue, double& ix, double& iy,
                             double& iz) {
    auto* camera = rt::checkNotNull(cameraValue.as<quonda::renderer::Camera>());
    const rt::Ref<quonda::renderer::Point> d = rt::checkNotNull(camera->rotation.get())->getDir();
    quonda::renderer::Point& o = *rt::checkNotNull(offset.get());
    const double size = SIZE, depth = DEPTH;
    // The window is centred a quarter of its size ahead of the camera, so more of it covers what
    // is in view. Adding 0.5 before the floor rounds to the nearest cell. With SIZE 64, camera x
    // 100 and a direction of 1 along x: 16 + 100 - 32 + 0.5 = 84.5, so the corner is 84. Whole
    // cells also keep the corner, and with it the digest, unchanged under small camera moves.
    int32_t x = floorToCell(size / 4 * d->x + camera->x - size / 2 + 0.5);
    int32_t y = floorToCell(size / 4 * d->y + camera->y - size / 2 + 0.5);
    // The height lead is a fixed two cells at most for a unit direction, and does not grow with
    // the scale as the other two do.
    int32_t z = floorToCell(2 * d->z + camera->z - depth / 2 + 0.5);
    auto* b = RenderedArea::of(area).renderedBounds();
    // Bounds count blocks of 16 cells, and the product is the area's extent in cells. The
    // multiplication is unsigned so that it wraps instead of overflowing.
    const int32_t W = b ? int32_t(uint32_t(b->max_x) * 16u) : 0, H = b ? int32_t(uint32_t(b->max_y) * 16u) : 0,
                  D = b ? int32_t(uint32_t(b->max_z) * 16u) : 0;
    x = clampAxis(x, W, SIZE);
    y = clampAxis(y, H, SIZE);
    z = clampAxis(z, D, DEPTH);
    o.set(x, y, z, 1);
    ix = 1.0 / W;
    iy = 1.0 / H;
    iz = 1.0 / D;
}

void IndirectRenderer::makeTargets() {
    // New targets come with new splat and propagation programs; the old ones are let go.
    for (Shader* old : {light.get(), weightsShader.get(), stepShader.get(), partsShader.get()})
        if (old) old->dispose();
    // Left null because finishParts makes this program on demand; a renderer that meets no
    // flickers never needs it.
    partsShader = nullptr;
    light = lightSplatShader();
    weightsShader = gridQuadShader("blur_weights.frag");
    stepShader = gridQuadShader("blur_step.frag");
    // The layers lie side by side, so the width is SIZE * DEPTH: 2048 x 64 at scale 4 and 8192 x
    // 128 at MAX_SCALE. The weights get full floats, the grids half floats.
    weights = Image::createRenderTarget(SIZE * DEPTH, SIZE, platform::TextureFormat::RGBA128);
    for (rt::Ref<Image>& t : steps) t = Image::createRenderTarget(SIZE * DEPTH, SIZE, platform::TextureFormat::RGBA64);
}

void IndirectRenderer::releaseTargets() {
    // Dropping the views also drops their digests, so nothing made at the old size can pass as
    // kept. `weights` becomes null as well, which is what tells render to call makeTargets.
    for (View& v : views) {
        for (Image* t : {v.front.get(), v.back.get()})
            if (t) t->unload();
        for (const rt::Ref<Image>& t : v.parts) t->unload();
    }
    views.clear();
    for (Image* t : {front.get(), back.get(), weights.get(), steps[0].get(), steps[1].get()})
        if (t) t->unload();
    front = back = nullptr;
    weights = steps[0] = steps[1] = nullptr;
}

// The reference points into a vector and lasts only until the next call, which may add a view, or
// until releaseTargets.
IndirectRenderer::View& IndirectRenderer::viewOf(const void* camera) {
    View* chosen = nullptr;
    for (View& v : views)
        if (v.camera == camera) chosen = &v;
    if (!chosen && views.size() < kViews) chosen = &views.emplace_back();
    if (!chosen) {
        // All slots are taken, so the view with the lowest `used` gives way: of 7, 9, 4 and 8 the
        // third is replaced.
        chosen = &views.front();
        for (View& v : views)
            if (v.used < chosen->used) chosen = &v;
    }
    if (chosen->camera != camera) {
        chosen->camera = camera;
        // A view changing hands keeps its targets and parts for reuse, but their contents belong
        // to another camera and must not be matched against the new inputs.
        chosen->made = View::Made::Nothing;
    }
    if (!chosen->front) {
        chosen->front = Image::createRenderTarget(SIZE * DEPTH, SIZE, platform::TextureFormat::RGBA64);
        chosen->back = Image::createRenderTarget(SIZE * DEPTH, SIZE, platform::TextureFormat::RGBA64);
    }
    chosen->used = ++renders;
    return *chosen;
}

// Digests what the spread reads. It needs `offset` and the inverse sizes from place, the gathered
// lights and the mask, so it runs after all of them, and once per Inputs since it appends to
// `factors`. An input added to seed, weigh or step has to be added here too, or a stale grid will
// be kept.
void IndirectRenderer::sign(Inputs& in) {
    const quonda::renderer::Point& o = *rt::checkNotNull(offset.get());
    InputSignature sig;
    sig.add(SIZE).add(DEPTH).add(o.x).add(o.y).add(o.z).add(in.ix).add(in.iy).add(in.iz);
    sig.add(RenderTargetFlip::invertedY()).add(in.mask.get());
    // The height maps and water level count only with an atmosphere, since seed reads them only
    // then. The sky colour is left to finishSignature: it touches the finish alone and must not
    // force a new spread.
    sig.add(!in.atmosphere.isNull());
    if (!in.atmosphere.isNull()) {
        auto* water = RenderedArea::of(in.area).renderedWaterColor();
        sig.add(water ? water->a : 0.0);
        sig.add(areaImage(in.area, RenderedArea::Maps::Heights).get()).add(areaImage(in.area, RenderedArea::Maps::WaterHeights).get());
    }
    const GridLights& l = in.lights;
    sig.add(std::span<const float>(l.steady));
    for (const GridLights::Group& g : l.groups) {
        sig.add(g.fadePower).add(g.fadeSpeed).add(g.offset).add(std::span<const float>(g.quads));
        // Factors stay out of the digest on purpose. That lets render see equal inputs with
        // different factors, meaning that only flickers moved. They keep the order of the groups,
        // which finishParts relies on.
        in.factors.push_back(g.factor);
    }
    // Lights beyond the groups are only in the frame's own list.
    sig.add(l.overflow);
    // `all` carries the flickered colours, so while there is an overflow a flicker changes the
    // digest itself and leads to a whole spread, the one form that includes the lights outside the
    // groups.
    if (l.overflow) sig.add(std::span<const float>(l.all));
    in.signature = sig.value();
}

void IndirectRenderer::seed(Image* grid, const Inputs& in, const std::vector<float>& quads, bool sky) {
    const quonda::renderer::Point& o = *rt::checkNotNull(offset.get());
    rt::Ref<Graphics> g = grid->get_g4();
    g->begin();
    // Only one part may carry the sky, or the sum in finishParts would count it several times; the
    // flicker groups therefore start from a cleared grid.
    if (in.atmosphere.isNull() || !sky) {
        g->clear(0u);
    } else {
        if (!skylight) skylight = gridQuadShader("skylight.frag");
        // Drawn without blending over the whole target, so it replaces the old contents and no
        // clear is needed.
        skylight->bind(g.get(), BlendMode::NONE().get());
        auto* water = RenderedArea::of(in.area).renderedWaterColor();
        skylight->uniform2f(g.get(), rt::String("lightDim"), SIZE, DEPTH);
        skylight->uniform4f(g.get(), rt::String("lightOffset"), o.x, o.y, o.z, -128 * (water ? water->a : 0));
        const rt::Ref<Image> heights = areaImage(in.area, RenderedArea::Maps::Heights);
        const rt::Ref<Image> waterHeights = areaImage(in.area, RenderedArea::Maps::WaterHeights);
        if (heights) skylight->uniformImage(g.get(), rt::String("heightmap"), heights.get(), true, false);
        if (waterHeights)
            skylight->uniformImage(g.get(), rt::String("water_heightmap"), waterHeights.get(), true, false);
        gridCrop(skylight.get(), g.get());
        skylight->uniform4f(g.get(), rt::String("invArea"), in.ix, in.iy, 1.0 / 255, SKY);
        drawGridQuad(g.get());
    }
    if (!light) light = lightSplatShader();
    // Additive, so that lights sharing a cell sum up and the sky already in the target survives.
    light->bind(g.get(), BlendMode::ADD().get());
    light->uniform4f(g.get(), rt::String("lightOffset"), o.x, o.y, o.z, RenderTargetFlip::invertedY() ? 1 : -1);
    light->uniform2f(g.get(), rt::String("lightDim"), 1.0 / SIZE, 1.0 / DEPTH);
    LightManager::drawGridQuads(g.get(), quads);
    endGridPass(g.get());
}

// `from` and `to` must be different images, as a pass cannot sample the target it draws into.
void IndirectRenderer::finish(Image* from, Image* to, const rt::Dynamic& atmosphere) {
    rt::Ref<Graphics> g = to->get_g4();
    g->begin();
    if (!finish_light) finish_light = gridQuadShader("finish_light.frag");
    finish_light->bind(g.get(), BlendMode::NONE().get());
    finish_light->uniformImage(g.get(), rt::String("color_buffer"), from, true, false);
    gridCrop(finish_light.get(), g.get());
    // By name: the sky is a field a script may fill with its own object.
    auto* sky = atmosphere.isNull()
                    ? nullptr
                    : rt::readMember(atmosphere, "skyColor", false).as<quonda::voxels::renderer::Vec3>();
    // SKY scales the colour here: 0.5 in a channel is sent as 1.0. Without a colour, zeros are
    // sent explicitly, since the program could otherwise keep the value of an earlier finish.
    if (sky)
        finish_light->uniform4f(g.get(), rt::String("skyColor"), SKY * sky->x, SKY * sky->y, SKY * sky->z, 0);
    else
        finish_light->uniform4f(g.get(), rt::String("skyColor"), 0, 0, 0, 0);
    drawGridQuad(g.get());
    endGridPass(g.get());
}

uint64_t IndirectRenderer::finishSignature(const rt::Dynamic& atmosphere, const std::vector<double>& factors) const {
    InputSignature sig;
    // By name: the sky is a field a script may fill with its own object.
    auto* sky = atmosphere.isNull()
                    ? nullptr
                    : rt::readMember(atmosphere, "skyColor", false).as<quonda::voxels::renderer::Vec3>();
    // The presence flag and the factor count keep inputs of different length from reading as the
    // same run of values.
    sig.add(sky != nullptr);
    if (sky) sig.add(sky->x).add(sky->y).add(sky->z);
    sig.add(int64_t(factors.size()));
    for (double f : factors) sig.add(f);
    return sig.value();
}

// The whole grid in one spread: seed, propagation and finish, as the frame had it before
// any was kept. The propagated grid stays in `back` for a later finish.
void IndirectRenderer::makeWhole(View& v, Inputs& in) {
    seed(v.front.get(), in, in.lights.all, true);
    weigh(in.mask.get(), in.ix, in.iy, in.iz);
    propagateIn(v.front.get());
    finish(v.front.get(), v.back.get(), in.atmosphere);
    // The finish wrote into `back`, so the swap puts the finished grid in `front` and leaves the
    // propagated one behind it for finishWhole.
    std::swap(v.front, v.back);
    v.made = View::Made::Whole;
    v.inputs = in.signature;
    // The flickers are baked into this grid. render compares these factors with the next frame's
    // to learn whether it can still be used. The finish digest therefore leaves them out.
    v.factors = in.factors;
    v.finished = finishSignature(in.atmosphere, {});
    v.age = 0;
}

void IndirectRenderer::finishWhole(View& v, const rt::Dynamic& atmosphere) {
    const uint64_t sig = finishSignature(atmosphere, {});
    if (sig == v.finished) return;
    // Reads the propagated grid in `back` and redraws `front`, so a new sky colour costs one pass
    // instead of a spread. There is no swap, and `back` stays ready for the next change.
    finish(v.back.get(), v.front.get(), atmosphere);
    v.finished = sig;
}

// Each part spread on its own: the steady lights with the sky, then each flicker's lights.
void IndirectRenderer::makeParts(View& v, Inputs& in) {
    // Part 0 is steady light with sky, and part i belongs to groups[i - 1]. The list only grows,
    // so a view that once had three flickers keeps four images even when fewer are in use.
    const size_t n = 1 + in.lights.groups.size();
    while (v.parts.size() < n)
        v.parts.push_back(Image::createRenderTarget(SIZE * DEPTH, SIZE, platform::TextureFormat::RGBA64));
    // The weights depend on the mask and the window but not on the lights, so one pass serves
    // every part.
    weigh(in.mask.get(), in.ix, in.iy, in.iz);
    for (size_t i = 0; i < n; ++i) {
        seed(v.parts[i].get(), in, i == 0 ? in.lights.steady : in.lights.groups[i - 1].quads, i == 0);
        propagateIn(v.parts[i].get());
    }
    v.made = View::Made::Parts;
    v.inputs = in.signature;
    // Zero stands for not finished yet, so that the finishParts call that follows draws.
    v.finished = 0;
    v.age = 0;
}

// The parts summed with this frame's flickers, then finished as the whole grid is.
void IndirectRenderer::finishParts(View& v, Inputs& in) {
    // Flipping the lowest bit keeps this digest apart from the one finishWhole would form for the
    // same sky and no factors.
    const uint64_t sig = finishSignature(in.atmosphere, in.factors) ^ 1;
    if (sig == v.finished) return;
    rt::Ref<Graphics> g = v.front->get_g4();
    g->begin();
    if (!partsShader) partsShader = gridQuadShader("finish_light_parts.frag");
    Shader* s = partsShader.get();
    s->bind(g.get(), BlendMode::NONE().get());
    static const char* const names[] = {"color_buffer", "part1", "part2", "part3"};
    static_assert(std::size(names) == 1 + GridLights::kMaxGroups);
    double f[GridLights::kMaxGroups] = {};
    for (size_t i = 0; i < std::size(names); ++i) {
        const bool used = i == 0 || i <= in.factors.size();
        // Every sampler gets an image even when there are fewer groups. With factors 0.4 and 0.9,
        // f is {0.4, 0.9, 0} and "part3" gets parts[0] with a factor of 0.
        s->uniformImage(g.get(), rt::String(names[i]), (used ? v.parts[i] : v.parts[0]).get(), true, false);
        if (i > 0 && used) f[i - 1] = in.factors[i - 1];
    }
    s->uniform4f(g.get(), rt::String("factors"), f[0], f[1], f[2], 0);
    gridCrop(s, g.get());
    // By name: the sky is a field a script may fill with its own object.
    auto* sky = in.atmosphere.isNull()
                    ? nullptr
                    : rt::readMember(in.atmosphere, "skyColor", false).as<quonda::voxels::renderer::Vec3>();
    if (sky)
        s->uniform4f(g.get(), rt::String("skyColor"), SKY * sky->x, SKY * sky->y, SKY * sky->z, 0);
    else
        s->uniform4f(g.get(), rt::String("skyColor"), 0, 0, 0, 0);
    drawGridQuad(g.get());
    endGridPass(g.get());
    v.finished = sig;
}

void IndirectRenderer::render(const rt::Dynamic& area, const rt::Dynamic& camera, const rt::Dynamic& atmosphere,
                              int32_t s) {
    s = gridScale(s);
    SIZE = 16 * s;
    DEPTH = 8 * s;
    // SIZE * DEPTH is 128 * s * s, different for each scale, so the width alone reveals a change:
    // going from 4 to 2 compares 2048 with 512. This has to come before viewOf, whose reference
    // would not outlive the release.
    if (weights && weights->get_width() != SIZE * DEPTH) releaseTargets();
    Inputs in{area, atmosphere};
    place(area, camera, in.ix, in.iy, in.iz);
    if (!weights || !steps[0] || !steps[1]) makeTargets();
    View& v = viewOf(camera.as<quonda::renderer::Camera>());
    const quonda::renderer::Point& o = *offset;
    const GridLights::Window window{int32_t(o.x), int32_t(o.y), int32_t(o.z), SIZE, DEPTH};
    LightManager::gatherGridLights(area, &window, in.lights);
    in.mask = areaImage(area, RenderedArea::Maps::Mask);
    sign(in);
    // The age is counted last, and so only on frames that match. A new grid starts at 0 and serves
    // 599 more frames; on the next the count reaches 600, the test fails and the grid is made
    // again.
    const bool kept = InputSignature::reuse && v.made != View::Made::Nothing && v.inputs == in.signature &&
                      ++v.age < kMaxAge;
    if (kept && v.made == View::Made::Parts) {
        finishParts(v, in);
    } else if (kept && in.factors == v.factors) {
        finishWhole(v, atmosphere);
    } else if (kept && !in.lights.groups.empty()) {
        // Only flickers changed since the last frame: worth the parts, which later frames sum.
        makeParts(v, in);
        finishParts(v, in);
    } else {
        makeWhole(v, in);
    }
    // Shares the view's images, so `front` and `offset` describe the same camera until the next
    // render call.
    front = v.front;
    back = v.back;
}

// One step with the mask read directly: draws `front` into `back`, then swaps so that the newest
// grid is in `front` again. It needs both targets, which render sets.
void IndirectRenderer::iterate(Shader* shader, Image* mask, double ix, double iy, double iz) {
    rt::checkNotNull(shader);
    const quonda::renderer::Point& o = *rt::checkNotNull(offset.get());
    rt::Ref<Graphics> g = rt::checkNotNull(back.get())->get_g4();
    g->begin();
    shader->bind(g.get(), BlendMode::NONE().get());
    shader->uniform3f(g.get(), rt::String("lightOffset"), o.x, o.y, o.z);
    shader->uniform4f(g.get(), rt::String("lightDim"), SIZE, DEPTH, 1.0 / SIZE, 1.0 / DEPTH);
    shader->uniform4f(g.get(), rt::String("invArea"), ix, iy, iz, 0);
    gridCrop(shader, g.get());
    shader->uniformImage(g.get(), rt::String("color_buffer"), rt::checkNotNull(front.get()), true, false);
    if (mask) shader->uniformImage3D(g.get(), rt::String("mask"), mask, true, false);
    drawGridQuad(g.get());
    endGridPass(g.get());
    swap();
}

// Must run before any step of the same window, since step takes the mask and the window's position
// only through `weights`.
void IndirectRenderer::weigh(Image* mask, double ix, double iy, double iz) {
    const quonda::renderer::Point& o = *rt::checkNotNull(offset.get());
    rt::Ref<Graphics> g = rt::checkNotNull(weights.get())->get_g4();
    g->begin();
    Shader* shader = rt::checkNotNull(weightsShader.get());
    shader->bind(g.get(), BlendMode::NONE().get());
    shader->uniform3f(g.get(), rt::String("lightOffset"), o.x, o.y, o.z);
    shader->uniform4f(g.get(), rt::String("lightDim"), SIZE, DEPTH, 1.0 / SIZE, 1.0 / DEPTH);
    shader->uniform4f(g.get(), rt::String("invArea"), ix, iy, iz, 0);
    gridCrop(shader, g.get());
    if (mask) shader->uniformImage3D(g.get(), rt::String("mask"), mask, true, false);
    drawGridQuad(g.get());
    endGridPass(g.get());
}

void IndirectRenderer::step(Image* from, Image* to) {
    rt::Ref<Graphics> g = to->get_g4();
    g->begin();
    Shader* shader = rt::checkNotNull(stepShader.get());
    shader->bind(g.get(), BlendMode::NONE().get());
    shader->uniform4f(g.get(), rt::String("lightDim"), SIZE, DEPTH, 1.0 / SIZE, 1.0 / DEPTH);
    gridCrop(shader, g.get());
    shader->uniformImage(g.get(), rt::String("color_buffer"), from, true, false);
    shader->uniformImage(g.get(), rt::String("weights"), rt::checkNotNull(weights.get()), true, false);
    drawGridQuad(g.get());
    endGridPass(g.get());
}

void IndirectRenderer::propagate() {
    propagateIn(rt::checkNotNull(front.get()));
}

void IndirectRenderer::propagateIn(Image* grid) {
    // Every step is stored in half floats, as the grid is; the last goes back to the grid,
    // whose seed the first step has read. An even ITER leaves the pair as the passes of
    // `iterate`, which swap after each, would.
    static_assert(ITER % 2 == 0);
    Image* from = grid;
    for (int32_t i = 0; i < ITER; ++i) {
        // The grid is read by step 0 and written by step 19. Between them the passes alternate:
        // grid to steps[0], steps[0] to steps[1], and so on, until steps[0] goes back to the grid.
        // No pass reads the image it writes.
        Image* to = i + 1 == ITER ? grid : rt::checkNotNull(steps[i % 2].get());
        step(from, to);
        from = to;
    }
}

void IndirectRenderer::swap() {
    std::swap(front, back);
}

void IndirectRenderer::bind(Shader* shader, Graphics* g4) {
    // Before the first render there is no grid, and the shader's uniforms stay as they were. With
    // several cameras, bind belongs between one camera's render and the next, because `front` and
    // `offset` follow the latest.
    if (!front) return;
    rt::checkNotNull(shader)->uniformImage(g4, rt::String("light"), front.get(), true, true);
    const quonda::renderer::Point& o = *rt::checkNotNull(offset.get());
    shader->uniform3f(g4, rt::String("lightOffset"), o.x, o.y, o.z);
}

void IndirectRenderer::reflect(rt::ClassBuilder<IndirectRenderer>& c) {
    using I = IndirectRenderer;
    // These strings are the names scripts use, so they must stay when a C++ member is renamed.
    c.name("render.IndirectRenderer")
        .ctor<>()
        .field("SIZE", &I::SIZE)
        .field("DEPTH", &I::DEPTH)
        .field("front", &I::front)
        .field("back", &I::back)
        .field("offset", &I::offset)
        .constant("ITER", rt::Dynamic(ITER))
        .constant("SKY", rt::Dynamic(SKY))
        .staticField("light", &I::light)
        // The one-step program, for a script that runs iterate itself: the frame's own
        // propagation works the mask out once for all its steps, so it is made only when read.
        .staticProperty(
            "blur",
            +[]() {
                // Built by the first read, and again by one that finds it null.
                if (!blur) blur = gridQuadShader("blur.frag");
                return rt::Dynamic(blur);
            },
            +[](const rt::Dynamic& v) { blur = v.asRef<Shader>(); })
        .staticField("skylight", &I::skylight)
        .staticField("finish_light", &I::finish_light)
        .staticField("_structure", &I::_structure)
        .method("render", &I::render)
        .method("iterate", &I::iterate)
        .method("bind", &I::bind)
        .staticMethod("getStructure", &I::getStructure);
}

}  // namespace render
