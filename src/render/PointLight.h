#pragma once

#include "render/Light.h"

namespace quonda::renderer {
class Color;
class Mat4;
}  // namespace quonda::renderer

namespace render {

// A light shining all round from its place, drawn as a sphere of `radius` around it.
class PointLight : public Light {
    RT_CLASS(PointLight)
public:
    rt::Ref<quonda::renderer::Mat4> matrix;       // the unit light volume into the world
    rt::Ref<quonda::renderer::Mat4> dust_matrix;  // the unit dust volume into the world
    double radius = 0;
    double radius2 = 0;
    bool directLight = true;

    PointLight(double x = 0, double y = 0, double z = 0, rt::Ref<quonda::renderer::Color> color = {});
    // A light of that colour and flicker at the origin; its volumes stay unit matrices and
    // its reach 0 until it is first placed.
    PointLight(double r, double g, double b, double fadePower);

    // Sizes both volumes from the colour's brightness and places them at the light. A
    // colour too dim to reach a cell, or not a finite number, gives radius 0.
    void updateMatrix() override;
    void addToArea(const rt::Dynamic& area) override;
    void removedFromArea(const rt::Dynamic& area) override;
};

}  // namespace render
