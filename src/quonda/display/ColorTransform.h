#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::renderer {
class ColorMatrix;
}

namespace quonda::display {

// The colour adjustment of one display object or drawable as editable numbers, turned
// into a 4x4 colour matrix on demand. Every real change of a number is reported
// through `invalidate`, as Transform does for placement.
class ColorTransform : public rt::RefObj {
    RT_CLASS(ColorTransform)
public:
    double brightness = 0, contrast = 0, saturation = 0, hue = 0;
    double red = 1, green = 1, blue = 1, alpha = 1;
    double redAdd = 0, greenAdd = 0, blueAdd = 0;
    // A function value taking no arguments, or null; usually bound to the owner.
    rt::Dynamic invalidate;

    ColorTransform();

    double set_brightness(double v);
    double set_contrast(double v);
    double set_saturation(double v);
    double set_hue(double v);
    double set_red(double v);
    double set_green(double v);
    double set_blue(double v);
    double set_alpha(double v);
    double set_redAdd(double v);
    double set_greenAdd(double v);
    double set_blueAdd(double v);

    void identity();
    bool isIdentity() const;
    void copy(const ColorTransform* other, bool withAlpha = true);
    void setMultiplier(double m);
    void setColor(int32_t color, double range = 255, double strength = 1, double factor = 1);
    void setColorAdd(int32_t color, double range = 255, double strength = 1, double factor = 1);
    // Overwrites m (and returns it) or, without one, returns a new matrix.
    rt::Ref<renderer::ColorMatrix> buildMatrix(renderer::ColorMatrix* m = nullptr) const;
    // Overwrites m without handing out a reference (see Transform::writeMatrix).
    void writeMatrix(renderer::ColorMatrix& m) const;

private:
    double change(double& field, double v);
};

}  // namespace quonda::display
