// The sky of a view: the scattering pass over the whole screen, the star box turning with
// the sun, and the sun and moon sprites; with the scatter table they read.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Image.h"
#include "platform/Shaders.h"
#include "platform/graphics4/Graphics.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "render/Atmosphere.h"
#include "render/AtmosphereOptions.h"
#include "runtime/ScriptException.h"
#include "runtime/TypedArray.h"

namespace render {

using platform::Image;
using platform::graphics4::Graphics;
using quonda::renderer::BlendMode;
using quonda::renderer::Camera;
using quonda::renderer::Mat4;
using quonda::renderer::QuadRenderable;
using quonda::renderer::shader::Shader;

// Three doubles per row, red, green and blue, at row * 3 + channel; filled once by
// initScatterTable.
rt::Ref<rt::Float64Array> Atmosphere::scatterCoeff;
// Shared GPU resources live as long as the program, never destroyed on exit: the graphics
// context is gone by then and a destroyed holder would warn of a buffer not cleaned up.
rt::Ref<Image>& Atmosphere::scatterMap = *new rt::Ref<Image>();
// The four shader slots stay null until skyShader first fills them.
rt::Ref<Shader> Atmosphere::atmosphereShader;
rt::Ref<Shader> Atmosphere::skyboxShader;
rt::Ref<Shader> Atmosphere::sunShader;
rt::Ref<Shader> Atmosphere::moonShader;
rt::Ref<QuadRenderable>& Atmosphere::skybox = *new rt::Ref<QuadRenderable>();
// Shared by the full-screen pass and the moon: copyBuf writes four corner vectors into it, so each
// user must upload it before the next one refills it.
rt::Ref<Mat4> Atmosphere::matrix;
// Scratch for both the star rotation and the sprite model matrix; its content doesn't outlast one
// draw.
rt::Ref<Mat4> Atmosphere::tmpMat;
rt::Ref<Atmosphere::Point> Atmosphere::right;
rt::Ref<Atmosphere::Point> Atmosphere::up;
rt::Ref<Atmosphere::Point> Atmosphere::tmp2;

namespace {

constexpr int kScatterRows = 512;
constexpr double kSkyPi = 3.141592653589793;

// The sky's colour falls from a warm white overhead-from-below to a steady blue; these
// rows are exact and the rest follow a monotone cubic through them, constant past 479.
constexpr int kScatterKnotRows[11] = {0, 16, 32, 64, 128, 192, 256, 320, 384, 448, 479};
constexpr double kScatterKnots[11][3] = {
    {1.2862449, 1.3527452, 1.4296356},    {1.1963432, 1.3075597, 1.4587189},    {1.0684325, 1.2126477, 1.4256738},
    {0.8792522, 1.0224659, 1.2862449},    {0.68616498, 0.81099629, 1.0633154},  {0.58349138, 0.69382453, 0.92350924},
    {0.52607316, 0.62282747, 0.83847833}, {0.49239033, 0.58349138, 0.78918767}, {0.47381166, 0.56738764, 0.76461762},
    {0.4699294, 0.55616069, 0.75501418},  {0.46598652, 0.55616069, 0.75012606}};

// Tangents of a monotone cubic (Fritsch and Butland): flat at turning points and between
// equal knots, so no row overshoots its neighbouring knots.
void knotTangents(int channel, double m[11]) {
    // h is the distance in rows between neighbouring knots and d the slope per row across it.
    double h[10], d[10];
    for (int k = 0; k < 10; ++k) {
        h[k] = kScatterKnotRows[k + 1] - kScatterKnotRows[k];
        d[k] = (kScatterKnots[k + 1][channel] - kScatterKnots[k][channel]) / h[k];
    }
    m[0] = d[0];
    m[10] = d[9];
    for (int k = 1; k < 10; ++k) {
        // Slopes of opposite sign mark a turning point: blue rises from row 0 to 16 and then
        // falls, so its tangent at 16 is 0. The test also catches a zero slope, such as green
        // between 448 and 479, which would otherwise be a divisor below.
        if (d[k - 1] * d[k] <= 0) {
            m[k] = 0;
            continue;
        }
        const double w1 = 2 * h[k] + h[k - 1], w2 = h[k] + 2 * h[k - 1];
        // A weighted harmonic mean, which stays near the flatter of the two slopes. With equal
        // spacing the weights are equal: red at row 16 has slopes of about -0.0056 and -0.0080 and
        // gets about -0.0066.
        m[k] = (w1 + w2) / (w1 / d[k - 1] + w2 / d[k]);
    }
    // The end tangents keep the curve monotone on the first and last spans.
    if (d[0] * m[0] <= 0) m[0] = 0;
    if (d[9] * m[10] <= 0) m[10] = 0;
}

double scatterValue(int row, int channel, const double m[11]) {
    // Besides holding the colour constant, this return bounds the search below: a row under 479
    // stops at k = 9 at the latest, so k + 1 stays inside the knots.
    if (row >= kScatterKnotRows[10]) return kScatterKnots[10][channel];
    int k = 0;
    while (row >= kScatterKnotRows[k + 1]) ++k;
    const double h = kScatterKnotRows[k + 1] - kScatterKnotRows[k];
    // The position within the span, from 0 up to but not including 1. Row 40 lies between knots 32
    // and 64, so t = 8 / 32 = 0.25.
    const double t = (row - kScatterKnotRows[k]) / h;
    const double y0 = kScatterKnots[k][channel], y1 = kScatterKnots[k + 1][channel];
    const double t2 = t * t, t3 = t2 * t;
    // Cubic Hermite form. The tangents are slopes per row, so they are multiplied by h to fit t.
    // At t = 0 only y0 counts, which keeps knot rows exact; at t = 0.25 the knot weights are
    // 0.84375 and 0.15625.
    return (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * h * m[k] + (-2 * t3 + 3 * t2) * y1 +
           (t3 - t2) * h * m[k + 1];
}

// The index of a corner here is also its index in copyBuf, so reordering these changes which four
// elements of matrix each corner fills.
const double kCorners[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};

// Builds the shader on first use and keeps it in the slot. The other arguments count only on that
// first call, so one slot must be used with the same set each time.
rt::Ref<Shader> skyShader(rt::Ref<Shader>& slot, const char* vertex, const char* fragment, bool threeFloats,
                          int32_t cull) {
    if (!slot) {
        auto structure = threeFloats ? quonda::renderer::shader::SolidColorShader2DAlpha::getStructure()
                                     : quonda::renderer::shader::SolidColorShader2D::getStructure();
        slot = rt::make<Shader>(platform::Shaders::vertex(vertex), platform::Shaders::fragment(fragment), structure, 5);
        // The sky leaves the depth buffer as it is, so it can't hide geometry by depth.
        slot->depthWrite = false;
        slot->cullMode = cull;
    }
    return slot;
}

// Returns the shared point of the slot, made on first use. The next caller with the same slot
// overwrites it, so two values needed at once need two slots.
Atmosphere::Point& scratch(rt::Ref<Atmosphere::Point>& slot) {
    if (!slot) slot = rt::make<Atmosphere::Point>();
    return *slot;
}

Mat4& scratchMatrix(rt::Ref<Mat4>& slot) {
    if (!slot) slot = rt::make<Mat4>();
    return *slot;
}

// Leaves w alone. A zero vector would divide by zero, so callers must rule that out first.
void normalize3(Atmosphere::Point& p) {
    const double l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    p.x /= l;
    p.y /= l;
    p.z /= l;
}

double dotSky(const Atmosphere::Point& a, const Atmosphere::Point& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

void Atmosphere::initScatterTable() {
    // The table is built once; later calls cost only this test.
    if (scatterCoeff) return;
    scatterCoeff = rt::make<rt::Float64Array>();
    scatterCoeff->data.resize(kScatterRows * 3);
    for (int ch = 0; ch < 3; ++ch) {
        double m[11];
        knotTangents(ch, m);
        // Each channel fills every third element, so the green of row 10 lands at index 31.
        for (int i = 0; i < kScatterRows; ++i) scatterCoeff->data[size_t(i * 3 + ch)] = scatterValue(i, ch, m);
    }
}

void Atmosphere::uploadScatterMap() {
    initScatterTable();
    const auto& table = scatterCoeff->data;
    rt::Ref<Image> image = Image::create(kScatterRows, 1, platform::TextureFormat::RGBA128);
    // A texel is four 32-bit floats, 16 bytes, so the 512 texels take 8192 bytes.
    std::span<uint8_t> bytes = image->lock();
    for (int i = 0; i < kScatterRows; ++i) {
        // Alpha stays 1; the loop below replaces only the three colours.
        float texel[4] = {1, 1, 1, 1};
        for (int ch = 0; ch < 3; ++ch) {
            const size_t at = size_t(i * 3 + ch);
            // Entries beyond the end of a shorter table read as 0 instead of running past it.
            texel[ch] = at < table.size() ? float(table[at]) : 0.0f;
        }
        if (bytes.size() >= size_t(i + 1) * 16) std::memcpy(bytes.data() + size_t(i) * 16, texel, 16);
    }
    image->unlock();
    // Stored only after the unlock, so a filled slot means a finished image. Callers test the slot
    // first, since each call creates a new image.
    scatterMap = image;
}

rt::Ref<QuadRenderable> Atmosphere::makeSkybox() {
    static const float kCube[6][4][3] = {
        {{-1, 1, -1}, {1, 1, -1}, {-1, -1, -1}, {1, -1, -1}}, {{1, 1, -1}, {1, 1, 1}, {1, -1, -1}, {1, -1, 1}},
        {{1, 1, 1}, {-1, 1, 1}, {1, -1, 1}, {-1, -1, 1}},     {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, 1}, {-1, -1, -1}},
        {{-1, 1, -1}, {-1, 1, 1}, {1, 1, -1}, {1, 1, 1}},     {{-1, -1, 1}, {-1, -1, -1}, {1, -1, 1}, {1, -1, -1}}};
    // The same three-float structure that skyShader picks for the star shader; the two must change
    // together.
    skybox = rt::make<QuadRenderable>(6, quonda::renderer::shader::SolidColorShader2DAlpha::getStructure());
    rt::Ref<rt::Float32Array> data = skybox->lock();
    auto& d = data->data;
    // Six faces of four corners with three floats each make 72 floats. A shorter buffer is left
    // unfilled rather than overrun.
    if (d.size() >= 72) std::memcpy(d.data(), kCube, sizeof kCube);
    skybox->unlock();
    return skybox;
}

// Transforms p by the column-major matrix, divides by the resulting w and subtracts the camera
// position, which leaves a vector from the camera to the point. The result replaces p, whose w
// becomes the divisor.
Atmosphere::Point* Atmosphere::getTexCoord(Mat4* m, Point* p, Camera* camera) {
    rt::checkNotNull(m);
    rt::checkNotNull(p);
    rt::checkNotNull(camera);
    const auto& e = m->elements();
    // All four sums are collected before p is written, because each of them reads the old p.
    double out[4];
    for (int r = 0; r < 4; ++r)
        out[r] =
            Mat4::at(e, r) * p->x + Mat4::at(e, 4 + r) * p->y + Mat4::at(e, 8 + r) * p->z + Mat4::at(e, 12 + r) * p->w;
    p->set(out[0] / out[3] - camera->x, out[1] / out[3] - camera->y, out[2] / out[3] - camera->z, out[3]);
    return p;
}

Mat4* Atmosphere::copyBuf(int32_t i, Point* p) {
    Mat4& m = scratchMatrix(matrix);
    rt::checkNotNull(p);
    // Corner i fills elements 4i to 4i + 3, so corner 3 takes 12 to 15. The unsigned product wraps
    // instead of overflowing a signed integer.
    const int32_t at = int32_t(uint32_t(i) * 4u);
    m._set(at, p->x);
    m._set(at + 1, p->y);
    m._set(at + 2, p->z);
    m._set(at + 3, p->w);
    return &m;
}

rt::Ref<Atmosphere::Point> Atmosphere::maxv(double v, Point* p, Point* out) {
    rt::checkNotNull(p);
    rt::Ref<Point> o = out ? rt::Ref<Point>(out) : rt::make<Point>();
    // The maxima are computed before set runs, so out may be p itself. A NaN component compares
    // false and becomes v.
    o->set(std::max(v, p->x), std::max(v, p->y), std::max(v, p->z), 1);
    return o;
}

void Atmosphere::bindScatter(Graphics* g, Shader* shader) {
    // The image is made on demand, so this works whichever pass binds it first.
    if (!scatterMap) uploadScatterMap();
    rt::checkNotNull(shader)->uniformImage(g, rt::String("scatterMap"), scatterMap.get(), true, true);
    const Point& c = scratch(scatterCol);
    shader->uniform3f(g, rt::String("scatterCol"), c.x, c.y, c.z);
}

void Atmosphere::render(Graphics* g, Camera* camera) {
    rt::checkNotNull(g);
    rt::checkNotNull(camera);
    // The moon pass below hands scatterMap to its shader directly, without bindScatter, so the
    // image must exist from here on.
    if (!scatterMap) uploadScatterMap();
    rt::Ref<Mat4> inverse = camera->getInverse();
    Point& corner = scratch(tmp);
    Shader* sky = skyShader(atmosphereShader, "atmosphere.vert", "atmosphere.frag", false, 0).get();
    // This pass covers the screen without blending, so it has to come before the stars, sun and
    // moon that are laid over it.
    sky->bind(g, BlendMode::NONE().get());
    bindScatter(g, sky);
    for (int k = 0; k < 4; ++k) {
        // The screen corner at depth 1 goes back through the inverse camera matrix, giving a view
        // direction for each corner of the screen.
        corner.set(kCorners[k][0], kCorners[k][1], 1, 1);
        copyBuf(k, getTexCoord(inverse.get(), &corner, camera));
    }
    // Uploaded before the sprites, since the moon writes its own corners into the same matrix.
    sky->uniformMatrix4(g, rt::String("texCoord"), matrix.get());
    QuadRenderable::screenQuad()->render(g);

    // Scripts may take the options or the colours away: the scattering still shows.
    if (!complete()) return;
    const AtmosphereOptions& o = *options;
    const double strength = (1 - l_diffshadow) * (l_exposure * 0.35);
    // The cosine of half the field of view: dividing by 360 both halves the angle and converts it
    // from degrees. For 60 degrees it is cos 30, about 0.866.
    const double cone = std::cos(camera->fov * kSkyPi / 360);
    // A slot that holds no image skips its part of the sky. At exposure 1, l_diffshadow 0.9 gives
    // strength 0.035 and draws the stars, while 0.98 gives 0.007 and doesn't.
    if (o.stars.as<Image>() && strength > 0.01) drawStars(g, camera, strength);

    const rt::Ref<Point> view = rt::checkNotNull(camera->rotation.get())->getDir();
    const Point v(view->x, view->y, view->z, 1);
    // The factor widens the cone so that a sprite whose centre is just out of view isn't dropped.
    // At 60 degrees the limit is about 0.606, some 53 degrees off the view axis.
    if (auto* sun = o.sun.as<Image>(); sun && lightDir_ && dotSky(*lightDir_, v) > cone * 0.7) {
        Shader* s = skyShader(sunShader, "celestial.vert", "star.frag", false, 1).get();
        s->bind(g, BlendMode::ADD().get());
        s->uniform3f(g, rt::String("starCol"), l_lcol->x * l_exposure, l_lcol->y * l_exposure, l_lcol->z * l_exposure);
        s->uniformImage(g, rt::String("star"), sun, true, true);
        renderSprite(s, g, lightDir_.get(), camera, o.sun_size, false);
    }
    // A tighter margin than the sun's: at 60 degrees the limit is about 0.779, some 39 degrees off
    // the axis.
    if (auto* moon = o.moon.as<Image>(); moon && moonDir && dotSky(*moonDir, v) > cone * 0.9) {
        Shader* s = skyShader(moonShader, "moon.vert", "moon.frag", false, 1).get();
        // Unlike the sun's additive blend, premultiplied alpha lets the moon cover what is already
        // drawn behind it.
        s->bind(g, BlendMode::PREMULTIPLIED_ALPHA().get());
        const Point& c = scratch(scatterCol);
        s->uniform3f(g, rt::String("scatterCol"), c.x, c.y, c.z);
        s->uniformImage(g, rt::String("moon"), moon, true, true);
        s->uniformImage(g, rt::String("scatterMap"), scatterMap.get(), true, true);
        s->uniform3f(g, rt::String("moonCol"), l_moonCol->x * l_exposure, l_moonCol->y * l_exposure,
                     l_moonCol->z * l_exposure);
        renderSprite(s, g, moonDir.get(), camera, o.moon_size, true);
    }
}

void Atmosphere::drawStars(Graphics* g, Camera* camera, double strength) {
    double a, f, t;
    dayAngles(a, f, t);
    trans = getRotationRadians(0, t, options->longitude, trans.get());
    Mat4& turn = *trans;
    Mat4& spin = *getRotationRadians(-a, 0, 0, &scratchMatrix(tmpMat));
    turn.multiplyThis(spin.matrix, true);
    // Centres the box on the camera, so moving never brings the stars nearer. It must follow the
    // rotation product and precede the camera transform, which expects world positions.
    turn._set(12, camera->x);
    turn._set(13, camera->y);
    turn._set(14, camera->z);
    turn.multiplyThis(camera->getTransform()->matrix);
    Shader* s = skyShader(skyboxShader, "celestial.vert", "stars.frag", true, 2).get();
    s->bind(g, BlendMode::ADD().get());
    s->uniform1f(g, rt::String("starCol"), strength);
    s->uniformMatrix4(g, rt::String("transform"), &turn);
    s->uniformImage(g, rt::String("stars"), options->stars.as<Image>(), true, true);
    if (!skybox) makeSkybox();
    skybox->render(g);
}

void Atmosphere::renderSprite(Shader* shader, Graphics* g, Point* dir, Camera* camera, double size, bool moon) {
    rt::checkNotNull(shader);
    rt::checkNotNull(dir);
    rt::checkNotNull(camera);
    Point& r = scratch(right);
    Point& u = scratch(up);
    Point& a = scratch(tmp);
    Point& b = scratch(tmp2);
    // Horizontal and at right angles to dir, as their dot product is zero. For dir (0, 0, 1) it is
    // (1, 0, 0).
    r.set(dir->z, 0, -dir->x, 1);
    // Straight up or down there is no sideways axis: nothing sensible to draw.
    if (!(r.x * r.x + r.z * r.z > 0)) return;
    normalize3(r);
    // The cross product of r and dir, the sprite's second axis. For dir (0, 0, 1) it is (0, -1,
    // 0).
    u.set(r.y * dir->z - r.z * dir->y, r.z * dir->x - r.x * dir->z, r.x * dir->y - r.y * dir->x, 1);
    normalize3(u);
    // The distance from the sprite's centre to a corner, with the centre one unit from the camera
    // when dir has length 1. Size 40 gives 0.4.
    const double half = size * 0.01;
    a.set(u.x + r.x, u.y + r.y, u.z + r.z, 1);
    normalize3(a);
    a.set(a.x * half, a.y * half, a.z * half, 1);
    b.set(u.x - r.x, u.y - r.y, u.z - r.z, 1);
    normalize3(b);
    b.set(b.x * half, b.y * half, b.z * half, 1);
    // Column-major. Half the difference and half the sum of the diagonals a and b give the x and y
    // axes, so corner (1, 1) lands on a and (-1, 1) on b. The third column is zero because the
    // quad is flat, and the last places it along dir from the camera.
    const double e[16] = {(a.x - b.x) * 0.5,
                          (a.y - b.y) * 0.5,
                          (a.z - b.z) * 0.5,
                          0,
                          (a.x + b.x) * 0.5,
                          (a.y + b.y) * 0.5,
                          (a.z + b.z) * 0.5,
                          0,
                          0,
                          0,
                          0,
                          0,
                          dir->x + camera->x,
                          dir->y + camera->y,
                          dir->z + camera->z,
                          1};
    Mat4& model = scratchMatrix(tmpMat);
    Mat4::setMatrixFrom(model.matrix, e, 16);
    // This block needs model in world space, so it must run before the camera transform is
    // multiplied in. The points a and b are free again, as e already holds their values.
    if (moon) {
        for (int k = 0; k < 4; ++k) {
            a.set(kCorners[k][0], kCorners[k][1], 0, 1);
            copyBuf(k, getTexCoord(&model, &a, camera));
        }
        shader->uniformMatrix4(g, rt::String("scatterCoord"), matrix.get());
        const Point& sun = *rt::checkNotNull(lightDir_.get());
        // The sun's direction in the sprite's own axes, with the third pointing back to the
        // viewer: a sun opposite the moon gives (0, 0, 1), one behind it (0, 0, -1).
        shader->uniform3f(g, rt::String("sunDir"), dotSky(sun, r), dotSky(sun, u), -dotSky(sun, *dir));
    }
    model.multiplyThis(camera->getTransform()->matrix);
    shader->uniformMatrix4(g, rt::String("transform"), &model);
    QuadRenderable::screenQuad()->render(g);
}

}  // namespace render
