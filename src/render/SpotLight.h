#pragma once

#include "render/Light.h"

namespace quonda::renderer {
class Mat4;
class Point;
}

namespace render {

// A light cast along `direction` through a textured pyramid of reach `length`; `tile`
// (a tile of a tile sheet) gives the pattern of its beam.
class SpotLight : public Light {
    RT_CLASS(SpotLight)
public:
    double spread = 0;
    rt::Ref<quonda::renderer::Point> direction;
    rt::Ref<quonda::renderer::Mat4> matrix;         // the unit pyramid into the world
    rt::Ref<quonda::renderer::Mat4> inverseMatrix;  // the world into the spot's frustum
    double length = 8;
    rt::Ref<quonda::renderer::Point> tangent;
    rt::Ref<quonda::renderer::Point> binormal;
    rt::Dynamic tile;
    rt::Ref<quonda::renderer::Mat4> dust_matrix;
    double dust_radius = 0;
    double lastT = 0;
    double directPower = 2;

    SpotLight();
    // A spot of that picture (may be null), colour and cone width, facing nowhere yet: its
    // axes are zero and its matrices unit ones until it is first placed.
    SpotLight(const rt::Dynamic& tile, double r, double g, double b, double spread);

    // Also turns the beam: the local beam direction through the carrier's rotation.
    void setPosition(const rt::Ref<physics::Transform>& t) override;
    // Rebuilds the beam's frame, its pyramid both ways and the dust sphere ahead of it. A
    // cone width or dust size that is not a finite number counts as 0.
    void updateMatrix() override;
    void addToArea(const rt::Dynamic& area) override;
    void removedFromArea(const rt::Dynamic& area) override;
};

}  // namespace render
