/*
 * Turns a spot's place, direction, colour and spread into the matrices of its beam. setPosition
 * derives the world direction from the carrier's rotation and then hands over to Light;
 * updateMatrix reads that direction with x, y and z and rebuilds the tangent, binormal, length and
 * matrices from them. The vectors and matrices are changed in place, so whoever holds a reference
 * to one sees the new values.
 */
#include "render/SpotLight.h"

#include <algorithm>
#include <cmath>

#include "physics/Transform.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace render {

// Starts with a complete frame pointing down -z and the reach of 8 from the field's initialiser,
// unlike the other constructor, which starts with zero axes and zero reach.
SpotLight::SpotLight()
    : direction(rt::make<quonda::renderer::Point>(0, 0, -1, 1)),
      matrix(rt::make<quonda::renderer::Mat4>()),
      inverseMatrix(rt::make<quonda::renderer::Mat4>()),
      tangent(rt::make<quonda::renderer::Point>(1, 0, 0, 1)),
      binormal(rt::make<quonda::renderer::Point>(0, 1, 0, 1)) {}

SpotLight::SpotLight(const rt::Dynamic& tile_, double r, double g, double b, double spread_)
    : Light(r, g, b, 0),
      spread(spread_),
      direction(rt::make<quonda::renderer::Point>(0, 0, 0, 1)),
      matrix(rt::make<quonda::renderer::Mat4>()),
      inverseMatrix(rt::make<quonda::renderer::Mat4>()),
      length(0),
      tangent(rt::make<quonda::renderer::Point>(0, 0, 0, 1)),
      binormal(rt::make<quonda::renderer::Point>(0, 0, 0, 1)),
      tile(tile_) {}

void SpotLight::setPosition(const rt::Ref<physics::Transform>& t) {
    const physics::Mat3& r = *rt::checkNotNull(rt::checkNotNull(t.get())->rotation.get());
    // The rotation times the local beam, then scaled to length 1: with no rotation, a beam of (0,
    // -2, 0) has length 2 and gives (0, -1, 0).
    double dx = r.e00 * beamX + r.e01 * beamY + r.e02 * beamZ;
    double dy = r.e10 * beamX + r.e11 * beamY + r.e12 * beamZ;
    double dz = r.e20 * beamX + r.e21 * beamY + r.e22 * beamZ;
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (len > 0 && std::isfinite(len))
        dx /= len, dy /= len, dz /= len;
    else  // a rotation that is not a rotation: the beam points down the carrier's -y
        dx = 0, dy = -1, dz = 0;
    // Written before the base call, so that whatever the call reads of the direction is already
    // the new one.
    quonda::renderer::Point& direction_ = *rt::checkNotNull(direction.get());
    direction_.x = dx, direction_.y = dy, direction_.z = dz, direction_.w = 1;
    Light::setPosition(t);
}

void SpotLight::updateMatrix() {
    using quonda::renderer::Point;
    const Point& d = *rt::checkNotNull(direction.get());
    Point& t = *rt::checkNotNull(tangent.get());
    Point& b = *rt::checkNotNull(binormal.get());
    // A place or a direction a script made NaN or infinite keeps the matrices last made.
    for (const double v : {d.x, d.y, d.z, x, y, z})
        if (!std::isfinite(v)) return;
    // The length of the direction's horizontal part, which the tangent is divided by. Near the
    // vertical it is too small to give a steady tangent, so a fixed one along y is used there.
    const double flat = std::sqrt(d.y * d.y + d.x * d.x);
    // Straight up or down, or no horizontal part to turn (a direction written by a script).
    if (std::abs(d.z) > 0.999 || !(flat > 0) || !std::isfinite(flat)) {
        t.x = 0, t.y = 1, t.z = 0;
    } else {
        // The horizontal part turned a quarter, so the tangent is level and at right angles to the
        // beam. A direction of (1, 0, 0) gives the tangent (0, -1, 0) and, by the cross product
        // below, the binormal (0, 0, 1).
        t.x = d.y / flat, t.y = -d.x / flat, t.z = 0;
    }
    t.w = 1;
    b.x = t.y * d.z - t.z * d.y, b.y = t.z * d.x - t.x * d.z, b.z = t.x * d.y - t.y * d.x, b.w = 1;
    // The reach is where l / (1 + length * length) falls to 0.04: a luminance of 0.2 gives 0.2 /
    // 0.04 - 1 = 4, so a length of 2. The 0.0 stands first in std::max because a NaN second
    // argument then yields 0.
    const double l = reachLuminance(*rt::checkNotNull(color.get()));
    // Too dim a colour reaches no cell: no beam rather than NaN.
    length = std::sqrt(std::max(0.0, l / 0.04 - 1));
    // Half-width of the beam at its far end, so a spread of 0.5 over a length of 2 gives 1. The
    // matrix sends the unit z axis along the beam to that end, and x and y to the binormal and
    // tangent.
    const double s = std::isfinite(spread) ? spread * length : 0;
    const double m[16] = {s * b.x,      s * b.y,      s * b.z,      0, s * t.x, s * t.y, s * t.z, 0,
                          length * d.x, length * d.y, length * d.z, 0, x,       y,       z,       1};
    quonda::renderer::Mat4base::setMatrixFrom(rt::checkNotNull(matrix.get())->matrix, m, 16);
    // The inverse is the axes transposed and divided by their scales, which holds because they are
    // perpendicular unit vectors. A zero scale gives a zero row instead of a division by zero.
    const double ia = s != 0 ? 1 / s : 0, ib = length != 0 ? 1 / length : 0;
    double v[16] = {ia * b.x, ia * t.x, ib * d.x, 0, ia * b.y, ia * t.y, ib * d.y, 0,
                    ia * b.z, ia * t.z, ib * d.z, 0, 0,        0,        0,        1};
    // Moves the light's own place to the origin; these terms need the nine axis entries above them
    // already filled in.
    v[12] = -(v[0] * x + v[4] * y + v[8] * z);
    v[13] = -(v[1] * x + v[5] * y + v[9] * z);
    v[14] = -(v[2] * x + v[6] * y + v[10] * z);
    quonda::renderer::Mat4base::setMatrixFrom(rt::checkNotNull(inverseMatrix.get())->matrix, v, 16);
    // Without a usable dust size the matrix stays as it was, which is null if none was ever made.
    if (!(dust_radius > 0) || !std::isfinite(dust_radius)) return;
    if (!dust_matrix) dust_matrix = rt::make<quonda::renderer::Mat4>();
    // The sphere's centre lies half the dust radius along the beam: 2 ahead of the light for a
    // radius of 4.
    const double h = 0.5 * dust_radius;
    const double dm[16] = {dust_radius, 0, 0,           0, 0,           dust_radius, 0,           0,
                           0,           0, dust_radius, 0, x + h * d.x, y + h * d.y, z + h * d.z, 1};
    quonda::renderer::Mat4base::setMatrixFrom(dust_matrix->matrix, dm, 16);
}

void SpotLight::removedFromArea(const rt::Dynamic& area) {
    // Must name the same list as addToArea, or the light would stay in the area's spot list.
    removeFromList(area, RenderedArea::Lights::Spot);
}

void SpotLight::addToArea(const rt::Dynamic& area) {
    addToList(area, RenderedArea::Lights::Spot);
}

void SpotLight::reflect(rt::ClassBuilder<SpotLight>& c) {
    c.name("world.SpotLight")
        .parent<Light>()
        .ctor<rt::Dynamic, double, double, double, double>()
        .field("spread", &SpotLight::spread)
        .field("direction", &SpotLight::direction)
        .field("matrix", &SpotLight::matrix)
        .field("inverseMatrix", &SpotLight::inverseMatrix)
        .field("length", &SpotLight::length)
        .field("tangent", &SpotLight::tangent)
        .field("binormal", &SpotLight::binormal)
        .field("tile", &SpotLight::tile)
        .field("dust_matrix", &SpotLight::dust_matrix)
        .field("dust_radius", &SpotLight::dust_radius)
        .field("lastT", &SpotLight::lastT)
        .field("directPower", &SpotLight::directPower)
        .method("setPosition", &SpotLight::setPosition)
        .method("updateMatrix", &SpotLight::updateMatrix)
        .method("addToArea", &SpotLight::addToArea)
        .method("removedFromArea", &SpotLight::removedFromArea);
}

}  // namespace render
