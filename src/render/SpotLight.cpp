#include "render/SpotLight.h"

#include <algorithm>
#include <cmath>

#include "physics/Transform.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "runtime/ClassBuilder.h"

namespace render {

SpotLight::SpotLight()
    : direction(rt::make<quonda::renderer::Point>(0, 0, -1, 1)),
      matrix(rt::make<quonda::renderer::Mat4>()),
      inverseMatrix(rt::make<quonda::renderer::Mat4>()),
      tangent(rt::make<quonda::renderer::Point>(1, 0, 0, 1)),
      binormal(rt::make<quonda::renderer::Point>(0, 1, 0, 1)),
      dust_matrix(rt::make<quonda::renderer::Mat4>()) {}

void SpotLight::setPosition(const rt::Ref<physics::Transform>& t) {
    if (!t) return;
    const physics::Mat3& r = *t->rotation;
    double dx = r.e00 * beamX + r.e01 * beamY + r.e02 * beamZ;
    double dy = r.e10 * beamX + r.e11 * beamY + r.e12 * beamZ;
    double dz = r.e20 * beamX + r.e21 * beamY + r.e22 * beamZ;
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (len > 0) dx /= len, dy /= len, dz /= len;
    direction->x = dx, direction->y = dy, direction->z = dz, direction->w = 1;
    Light::setPosition(t);
}

void SpotLight::updateMatrix() {
    using quonda::renderer::Point;
    const Point& d = *direction;
    Point& t = *tangent;
    Point& b = *binormal;
    if (std::abs(d.z) > 0.999) {
        t.x = 0, t.y = 1, t.z = 0;
    } else {
        const double len = std::sqrt(d.y * d.y + d.x * d.x);
        t.x = d.y / len, t.y = -d.x / len, t.z = 0;
    }
    t.w = 1;
    b.x = t.y * d.z - t.z * d.y, b.y = t.z * d.x - t.x * d.z, b.z = t.x * d.y - t.y * d.x, b.w = 1;
    const Point& c = *color;
    const double l = 0.299 * c.x + 0.587 * c.y + 0.114 * c.z;
    // Too dim a colour reaches no cell: no beam rather than NaN.
    length = std::sqrt(std::max(0.0, l / 0.04 - 1));
    const double s = spread * length;
    const double m[16] = {s * b.x,      s * b.y,      s * b.z,      0, s * t.x, s * t.y, s * t.z, 0,
                          length * d.x, length * d.y, length * d.z, 0, x,       y,       z,       1};
    quonda::renderer::Mat4base::setMatrixFrom(matrix->matrix, m, 16);
    const double ia = s != 0 ? 1 / s : 0, ib = length != 0 ? 1 / length : 0;
    double v[16] = {ia * b.x, ia * t.x, ib * d.x, 0, ia * b.y, ia * t.y, ib * d.y, 0,
                    ia * b.z, ia * t.z, ib * d.z, 0, 0,        0,        0,        1};
    v[12] = -(v[0] * x + v[4] * y + v[8] * z);
    v[13] = -(v[1] * x + v[5] * y + v[9] * z);
    v[14] = -(v[2] * x + v[6] * y + v[10] * z);
    quonda::renderer::Mat4base::setMatrixFrom(inverseMatrix->matrix, v, 16);
    if (!(dust_radius > 0)) return;
    if (!dust_matrix) dust_matrix = rt::make<quonda::renderer::Mat4>();
    const double h = 0.5 * dust_radius;
    const double dm[16] = {dust_radius, 0, 0,           0, 0,           dust_radius, 0,           0,
                           0,           0, dust_radius, 0, x + h * d.x, y + h * d.y, z + h * d.z, 1};
    quonda::renderer::Mat4base::setMatrixFrom(dust_matrix->matrix, dm, 16);
}

void SpotLight::removedFromArea(const rt::Dynamic& area) {
    removeFromList(area, "spot_lights");
}

void SpotLight::addToArea(const rt::Dynamic& area) {
    addToList(area, "spot_lights");
}

void SpotLight::reflect(rt::ClassBuilder<SpotLight>& c) {
    c.name("render.SpotLight")
        .parent<Light>()
        .ctor<>()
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
