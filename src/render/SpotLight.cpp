#include "render/SpotLight.h"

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
        .method("addToArea", &SpotLight::addToArea);
}

}  // namespace render
