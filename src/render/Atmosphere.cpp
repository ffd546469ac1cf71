/*
 * Turns an atmosphere's clock into sun and moon directions, then into the light colours of its
 * area. A new time goes through setTime to update, which places both bodies, calls computeLighting
 * for the l_ values, and copies the result into lightDir, lightColor and skyColor. The l_ values
 * belong to one atmosphere, while trans, tmp and scatterCol are shared, so each computation
 * overwrites what the last one left there. Changing the options or a base colour recomputes
 * nothing until update runs. The last part binds the class to the script runtime.
 */
#include "render/Atmosphere.h"

#include <algorithm>
#include <cmath>

#include "platform/Image.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/QuadRenderable.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/voxels/renderer/Vec3.h"
#include "render/AtmosphereOptions.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"
#include "runtime/TypedArray.h"
#include "runtime/Values.h"

namespace render {

using quonda::renderer::Mat4;

// These start out null: update creates trans on first use, computeLighting creates tmp, and
// scatterCol comes from whichever of initStatics and computeLighting runs first.
rt::Ref<Mat4> Atmosphere::trans;
rt::Ref<Atmosphere::Point> Atmosphere::tmp;
rt::Ref<Atmosphere::Point> Atmosphere::scatterCol;

namespace {

constexpr double kPi = 3.141592653589793;
// The moon's brightness the night's floors stand for: a full moon high in the sky.
constexpr double kFullMoon = 0.2 / 0.15;

rt::Ref<Atmosphere::Point> point(double x, double y, double z) {
    return rt::make<Atmosphere::Point>(x, y, z, 1);
}

double dot3(const Atmosphere::Point& a, const Atmosphere::Point& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The vector (x, y, z) turned by the upper 3 x 3 of the matrix into out, w = 1.
void rotateInto(const Mat4& m, double x, double y, double z, Atmosphere::Point& out) {
    // Elements 0, 4 and 8 make up the first row, so the storage runs column by column. The
    // translation in 12 to 14 is left out, as these vectors are directions.
    const auto& e = m.elements();
    auto at = [&](int k) { return Mat4::at(e, k); };
    out.set(at(0) * x + at(4) * y + at(8) * z, at(1) * x + at(5) * y + at(9) * z, at(2) * x + at(6) * y + at(10) * z,
            1);
}

// Touches x, y and z but not w, like scale3, so callers that need w = 1 set it themselves.
void clampAtZero(Atmosphere::Point& p) {
    p.x = std::max(p.x, 0.0);
    p.y = std::max(p.y, 0.0);
    p.z = std::max(p.z, 0.0);
}

void scale3(Atmosphere::Point& p, double k) {
    p.x *= k;
    p.y *= k;
    p.z *= k;
}

}  // namespace

Atmosphere::Atmosphere(rt::Ref<AtmosphereOptions> opts, double t)
    : time(t),
      ambientColor(point(0.407738205, 0.48664060375, 0.6563603025)),
      lightDir_(point(0, 0, 0)),
      lightScatter(point(0.15, 0.4, 0.6)),
      lightCol(point(1, 1, 1)),
      moonDir(point(1, 0, 0)),
      lightDir(rt::make<Vec3>(0, 0, 1)),
      lightColor(rt::make<Vec3>(0, 0, 0)),
      skyColor(rt::make<Vec3>(1, 1, 1)),
      options(std::move(opts)),
      l_ambient(point(0, 0, 0)),
      l_lcol(point(0, 0, 0)),
      l_moonCol(point(0, 0, 0)),
      l_scatter(point(0, 0, 0)),
      l_moonscatter(point(0, 0, 0)) {
    // Has to come after every point is made, since update does nothing while one is missing. With
    // null options the l_ values simply stay at zero.
    update();
}

// Can be called again at no cost to existing state: it makes only what is missing.
void Atmosphere::initStatics() {
    if (!scatterCol) scatterCol = point(0, 0, 0);
    if (!matrix) matrix = rt::make<Mat4>();
    initScatterTable();
}

// Writes into out when given and returns that same object, otherwise makes a new matrix. Angles
// are in radians. Each group of four literals is one column, the image of one axis: with x = y = 0
// and z = pi / 2, rotateInto takes (1, 0, 0) to (0, -1, 0).
rt::Ref<Mat4> Atmosphere::getRotationRadians(double x, double y, double z, Mat4* out) {
    rt::Ref<Mat4> m = out ? rt::Ref<Mat4>(out) : rt::make<Mat4>();
    const double c1 = std::cos(x), s1 = std::sin(x), c2 = std::cos(y), s2 = std::sin(y), c3 = std::cos(z),
                 s3 = std::sin(z);
    const double e[16] = {c3 * c2,
                          s2 * s1 * c3 - s3 * c1,
                          s2 * c1 * c3 + s3 * s1,
                          0,
                          s3 * c2,
                          s2 * s1 * s3 + c3 * c1,
                          s2 * c1 * s3 - c3 * s1,
                          0,
                          -s2,
                          c2 * s1,
                          c2 * c1,
                          0,
                          0,
                          0,
                          0,
                          1};
    Mat4::setMatrixFrom(m->matrix, e, 16);
    return m;
}

void Atmosphere::dayAngles(double& day, double& year, double& tilt) const {
    const AtmosphereOptions& o = *options;
    // One day is a full turn: time 21600 gives pi / 2 and 43200 gives pi.
    day = (time + time) * kPi / 86400;
    year = time / (o.days_in_year * 24 * 3600);
    // The year value runs on past 1, which is harmless because the sine repeats each whole year.
    // At time 0 the sine is 1, so the tilt starts at axial_tilt + latitude.
    tilt = std::sin((year + 0.25) * 2 * kPi) * o.axial_tilt + o.latitude;
}

// Scripts may take the options or any of the points away: the sky then keeps its last state.
bool Atmosphere::complete() const {
    // lightDir, lightColor and skyColor are not in this list: computeLighting never reads them and
    // update tests each one before writing.
    for (const rt::Ref<Point>* p : {&ambientColor, &lightDir_, &lightScatter, &lightCol, &moonDir, &l_ambient, &l_lcol,
                                    &l_moonCol, &l_scatter, &l_moonscatter})
        if (!*p) return false;
    return options && options->moon_color;
}

void Atmosphere::update() {
    if (!complete()) return;
    const AtmosphereOptions& o = *options;
    double a, f, t;
    dayAngles(a, f, t);
    // days_in_year cancels against the one inside f, so m gains one full turn every moon_orbit
    // days.
    const double m = (o.days_in_year / o.moon_orbit) * kPi * 2 * f - 47.6012446167;
    trans = getRotationRadians(0, t, o.longitude, trans.get());
    // With tilt and longitude at 0 the sun is level at time 0, lowest (z = -1) at 21600 and
    // highest at 64800.
    rotateInto(*trans, 0, -std::cos(a), -std::sin(a), *lightDir_);
    // Reuses the same matrix object, so the sun's direction must already have been taken from it.
    trans = getRotationRadians(0, t - 5.14, o.longitude, trans.get());
    const double b = m - a;
    // This is the sun's formula at angle a - m: the moon trails the sun by m, beside it at m = 0
    // and opposite at m = pi.
    rotateInto(*trans, 0, -std::cos(b), std::sin(b), *moonDir);
    computeLighting();

    if (skyColor) skyColor->set(l_ambient->x, l_ambient->y, l_ambient->z);
    // One light serves both bodies, and the moon takes over once the sun's share is down to 0.2.
    // That happens with the sun at z = -0.229 or lower, or earlier in an eclipse.
    if (l_diffshadow <= 0.2) {
        if (lightDir) lightDir->set(moonDir->x, moonDir->y, moonDir->z);
        // Stands in for the moon's phase: 0 when it lies in the sun's direction, about 1.41 when
        // opposite.
        const double p = std::sqrt(std::max(0.0, 1 - dot3(*lightDir_, *moonDir)));
        // Fades the moonlight in from 0 at a sun share of 0.2 to full strength at 0; a share of
        // 0.1 gives half.
        const double q = std::min(1.0, (0.2 - l_diffshadow) / 0.2);
        const double k = l_exposure * 0.0625 * p * q;
        if (lightColor) lightColor->set(l_moonCol->x * k, l_moonCol->y * k, l_moonCol->z * k);
    } else {
        if (lightDir) lightDir->set(lightDir_->x, lightDir_->y, lightDir_->z);
        if (lightColor) lightColor->set(l_lcol->x * l_exposure, l_lcol->y * l_exposure, l_lcol->z * l_exposure);
    }
}

void Atmosphere::setTime(const rt::Dynamic& t) {
    const double now = t.isNull() ? 0.0 : rt::toNumber(t);
    // Compares with the field itself, so after a direct write to time, passing that same value
    // here skips the update.
    if (now == time) return;
    time = now;
    update();
}

// With the sun set and the moon down (or new) the sky's light would reach zero and the
// world would stand black: the night keeps a faint starlight of the base ambient colour, as
// much as a full moon high in the sky gives, and the world reads as a dim night.
void Atmosphere::keepStarlight(Point& sky, const Point& ambient) {
    // Mirrors the 0.15 and 0.5 that computeLighting applies to moonlight in the ambient, so they
    // should change together. The product is 0.1: an ambient red of 0.408 gives a floor of 0.041.
    constexpr double kStarlight = 0.5 * 0.15 * kFullMoon;
    sky.x = std::max(sky.x, ambient.x * kStarlight);
    sky.y = std::max(sky.y, ambient.y * kStarlight);
    sky.z = std::max(sky.z, ambient.z * kStarlight);
}

// The scattering sky under that starlight: what a full moon high in a night sky gives it
// (no sun scatter left, the night's exposure). Without it the sky went black between the end
// of twilight and moonrise, over a world the starlight still lit, and the night brightened
// again when the moon rose; with it dusk falls into one steady night.
void Atmosphere::keepNightSky(Point& scatter) {
    // Uses computeLighting's brightness formula with no sun: 0.06 is the moon's weight there and
    // sqrt(1 / 0.3) the exposure at zero sun share. The floor comes to about 0.146.
    const double night = kFullMoon * 0.06 * std::sqrt(1 / 0.3);
    scatter.x = std::max(scatter.x, night);
    scatter.y = std::max(scatter.y, night);
    scatter.z = std::max(scatter.z, night);
}

void Atmosphere::computeLighting() {
    // Scripts can call this directly, so it checks for itself; it then works from the directions
    // the last update left.
    if (!complete()) return;
    const AtmosphereOptions& o = *rt::checkNotNull(options.get());
    const Point& L = *rt::checkNotNull(lightDir_.get());
    const Point& M = *rt::checkNotNull(moonDir.get());
    const Point& ambient = *rt::checkNotNull(ambientColor.get());
    const Point& scatter = *rt::checkNotNull(lightScatter.get());
    const Point& moonColor = *rt::checkNotNull(o.moon_color.get());
    if (!tmp) tmp = point(0, 0, 0);
    Point& T = *tmp;

    const double d = dot3(L, M);
    const double k = 1 - std::pow(o.moon_size, 1.8) * 0.001 / 12;
    const double r = std::min(1.0, o.moon_size / 6.5);
    // Stays 1 until the two directions agree more closely than k, then falls in a straight line to
    // 1 - r. A moon_size of 3.25 leaves half the sunlight at full overlap, 6.5 or more leaves
    // none.
    const double eclipse = 1 - r * std::max(0.0, d - k) / (1 - k);
    // The sun's share of the light: 1 while it is above the horizon, 0.5 at z = -0.143, 0 from z =
    // -0.286 down.
    l_diffshadow = std::max(0.0, 1 + std::min(0.0, 3.5 * L.z)) * eclipse;

    l_scatter->copy(&scatter);
    // Scattering is strongest with the sun on the horizon, where h is 0, and weakens both ways: z
    // = 0.5 keeps 0.45 of it, z = -0.286 none.
    const double h = L.z < 0 ? std::min(1.0, -3.5 * L.z) : 1.1 * L.z;
    scale3(*l_scatter, 1 - h);

    T.copy(l_scatter.get());
    // T now holds the ambient light lost to scattering. The ambient and the sun colour below both
    // subtract it, so it must survive until then.
    T.set(T.x * ambient.x * l_diffshadow, T.y * ambient.y * l_diffshadow, T.z * ambient.z * l_diffshadow, T.w);

    const double g = 1 - 333.3334 * std::max(0.0, -d - 0.993);
    const double s = std::max(0.0, 1 + std::min(0.0, 20 * M.z)) * g;
    // The root is 0 while the moon is within about 66 degrees of the sun (d of 0.4 or more) and
    // 0.63 at a right angle. The factor s fades it out as the moon sinks from z = 0 to -0.05.
    l_moonbrightness = std::sqrt(std::max(0.0, 0.4 - d)) * s;

    l_ambient->copy(&ambient);
    // With the sun on the horizon, no eclipse and the moon down, the default red goes 0.408 -
    // 0.061 = 0.347, then halves to 0.173.
    scale3(*l_ambient, l_moonbrightness * 0.15 + l_diffshadow);
    l_ambient->x -= T.x;
    l_ambient->y -= T.y;
    l_ambient->z -= T.z;
    clampAtZero(*l_ambient);
    l_ambient->w = 1;
    scale3(*l_ambient, 0.5);
    // Comes after the halving, because the floor already includes that 0.5.
    keepStarlight(*l_ambient, ambient);

    scale3(T, 1.2);
    T.set(lightCol->x - T.x, lightCol->y - T.y, lightCol->z - T.z, T.w);

    l_lcol->copy(&T);
    clampAtZero(*l_lcol);
    l_lcol->w = 1;
    scale3(*l_lcol, l_diffshadow);

    // Brightens dim scenes only: it stays 1 until the sun's share drops below 0.7 and reaches
    // about 1.83 at 0.
    l_exposure = std::sqrt(std::max(1.0, 1 / (l_diffshadow + 0.3)));
    l_moondiffshadow = s;

    l_moonscatter->copy(&scatter);
    // Doubled for a moon on the horizon and gone once its z is 0.25 or more either way. Doubling
    // takes the default blue to 1.2, so 1 - 1.2 is negative and the moon colour needs the clamp
    // below.
    scale3(*l_moonscatter, 2 * (1 - std::min(1.0, 4 * std::fabs(M.z))));

    T.set((1 - l_moonscatter->x) * moonColor.x, (1 - l_moonscatter->y) * moonColor.y,
          (1 - l_moonscatter->z) * moonColor.z, 1);
    l_moonCol->copy(&T);
    clampAtZero(*l_moonCol);
    l_moonCol->w = 1;
    scale3(*l_moonCol, l_moondiffshadow);

    T.copy(l_scatter.get());
    // For a sun on the horizon with no eclipse or moonlight this is 1, and the default scatter
    // gives (0.85, 0.6, 0.4).
    const double bright = (l_moonbrightness * 0.06 + l_diffshadow) * l_exposure;
    T.set((1 - T.x) * bright, (1 - T.y) * bright, (1 - T.z) * bright, T.w);
    keepNightSky(T);
    // Scripts can reach this static and clear it, so it is made again when missing.
    if (!scatterCol) scatterCol = point(0, 0, 0);
    scatterCol->copy(&T);
}

void Atmosphere::reflect(rt::ClassBuilder<Atmosphere>& c) {
    using A = Atmosphere;
    // The strings are the names scripts use, so renaming one breaks its callers. "__lightDir" is
    // the sun's own direction, while "lightDir" follows whichever body lights the scene.
    c.name("render.Atmosphere")
        .ctor<rt::Ref<AtmosphereOptions>, double>({rt::Dynamic(0.0)})
        .field("time", &A::time)
        .field("ambientColor", &A::ambientColor)
        .field("__lightDir", &A::lightDir_)
        .field("lightScatter", &A::lightScatter)
        .field("lightCol", &A::lightCol)
        .field("moonDir", &A::moonDir)
        .field("lightDir", &A::lightDir)
        .field("lightColor", &A::lightColor)
        .field("skyColor", &A::skyColor)
        .field("options", &A::options)
        .field("l_ambient", &A::l_ambient)
        .field("l_lcol", &A::l_lcol)
        .field("l_moonCol", &A::l_moonCol)
        .field("l_scatter", &A::l_scatter)
        .field("l_moonscatter", &A::l_moonscatter)
        .field("l_diffshadow", &A::l_diffshadow)
        .field("l_moondiffshadow", &A::l_moondiffshadow)
        .field("l_exposure", &A::l_exposure)
        .field("l_moonbrightness", &A::l_moonbrightness)
        .staticField("trans", &A::trans)
        .staticField("tmp", &A::tmp)
        .staticField("scatterCol", &A::scatterCol)
        .staticField("scatterCoeff", &A::scatterCoeff)
        .staticField("scatterMap", &A::scatterMap)
        .staticField("atmosphereShader", &A::atmosphereShader)
        .staticField("skyboxShader", &A::skyboxShader)
        .staticField("sunShader", &A::sunShader)
        .staticField("moonShader", &A::moonShader)
        .staticField("skybox", &A::skybox)
        .staticField("matrix", &A::matrix)
        .staticField("tmpMat", &A::tmpMat)
        .staticField("right", &A::right)
        .staticField("up", &A::up)
        .staticField("tmp2", &A::tmp2)
        .method("update", &A::update)
        .method("setTime", &A::setTime)
        .method("getTime", &A::getTime)
        .method("computeLighting", &A::computeLighting)
        .method("getFogColor", &A::getFogColor)
        .method("render", &A::render)
        .method("renderSprite", &A::renderSprite)
        .method("bindScatter", &A::bindScatter)
        .staticMethod("getRotationRadians", &A::getRotationRadians)
        .staticMethod("uploadScatterMap", &A::uploadScatterMap)
        .staticMethod("makeSkybox", &A::makeSkybox)
        .staticMethod("getTexCoord", &A::getTexCoord)
        .staticMethod("copyBuf", &A::copyBuf)
        .staticMethod("maxv", &A::maxv);
}

}  // namespace render
