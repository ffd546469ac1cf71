/*
 * Derives two reaches from a light's colour and turns each into a matrix that scales a unit volume
 * and moves it to the light. updateMatrix has to run again after the colour or place changes,
 * since nothing here watches those fields. Joining and leaving an area use the same list of point
 * lights.
 */
#include "render/PointLight.h"

#include <algorithm>
#include <cmath>

#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace render {

namespace {

void scaleAndPlace(quonda::renderer::Mat4& m, double s, double x, double y, double z) {
    const double e[16] = {s, 0, 0, 0, 0, s, 0, 0, 0, 0, s, 0, x, y, z, 1};
    quonda::renderer::Mat4base::setMatrixFrom(m.matrix, e, 16);
}

}  // namespace

// A null colour keeps the one the base class set up. This constructor places the volumes at once.
PointLight::PointLight(double x_, double y_, double z_, rt::Ref<quonda::renderer::Color> c)
    : matrix(rt::make<quonda::renderer::Mat4>()), dust_matrix(rt::make<quonda::renderer::Mat4>()) {
    x = x_;
    y = y_;
    z = z_;
    if (c) color = c;
    updateMatrix();
}

PointLight::PointLight(double r, double g, double b, double fadePower_)
    : Light(r, g, b, fadePower_),
      matrix(rt::make<quonda::renderer::Mat4>()),
      dust_matrix(rt::make<quonda::renderer::Mat4>()) {}

// The radii are updated even when the place is not finite; only the matrices then stay behind.
void PointLight::updateMatrix() {
    const quonda::renderer::Color& c = *rt::checkNotNull(color.get());
    const double l = reachLuminance(c);
    // This is the distance r at which l / (1 + r²) falls to 0.04: l = 1 gives the root of 24,
    // about 4.9, and l of 0.04 or less gives 0. Zero must stay the first argument of max, because
    // a NaN in second place then yields 0.
    radius = std::sqrt(std::max(0.0, l / 0.04 - 1));
    radius2 = std::sqrt(std::max(0.0, l));
    if (!matrix) matrix = rt::make<quonda::renderer::Mat4>();
    if (!dust_matrix) dust_matrix = rt::make<quonda::renderer::Mat4>();
    // A place a script made NaN or infinite keeps the matrices last made.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) return;
    scaleAndPlace(*matrix, radius, x, y, z);
    scaleAndPlace(*dust_matrix, radius2, x, y, z);
}

void PointLight::addToArea(const rt::Dynamic& area) {
    addToList(area, RenderedArea::Lights::Point);
}

void PointLight::removedFromArea(const rt::Dynamic& area) {
    removeFromList(area, RenderedArea::Lights::Point);
}

// Scripts construct with the colour and fade power, the last defaulting to 0, so their lights
// start unplaced until updateMatrix runs.
void PointLight::reflect(rt::ClassBuilder<PointLight>& c) {
    c.name("world.PointLight")
        .parent<Light>()
        .ctor<double, double, double, double>({rt::Dynamic(0.0)})
        .field("matrix", &PointLight::matrix)
        .field("dust_matrix", &PointLight::dust_matrix)
        .field("radius", &PointLight::radius)
        .field("radius2", &PointLight::radius2)
        .field("directLight", &PointLight::directLight)
        .method("updateMatrix", &PointLight::updateMatrix)
        .method("addToArea", &PointLight::addToArea)
        .method("removedFromArea", &PointLight::removedFromArea);
}

}  // namespace render
