#pragma once

#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4base.h"

namespace quonda::renderer {

// A 4x4 transform of RGBA colours, read row by row (row j yields output channel j;
// column 3 weighs the input alpha and so carries the offsets). Because rows take the
// place of the geometric columns, the in-place product acts in the opposite order:
// with "before" false the new matrix acts on a colour first, the old one afterwards.
class ColorMatrix : public Mat4base {
    RT_CLASS(ColorMatrix)
public:
    explicit ColorMatrix(rt::Ref<ElementArray> values = {}, bool copy = true);

    rt::Ref<ColorMatrix> clone() const;
    rt::Ref<ColorMatrix> mult(const ColorMatrix* m) const;
    void concat(const ColorMatrix* m, bool before = false);
    void setColor(const Color* c, double scale = 1, bool alpha = false);
    void mulColor(const Color* c, double scale = 1, bool alpha = false);
    void mulAlpha(double f);
    rt::Ref<Color> transform(const Color* c, Color* out = nullptr) const;
    void adjustColor(double brightness, double contrast, double saturation, double hue, bool before = false);
    void adjustBrightness(double value, bool before = false);
    void adjustContrast(double value, bool before = false);
    void adjustSaturation(double value, bool before = false);
    void adjustHue(double degrees, bool before = false);
    double clamp(double v, double limit) const;

    // The contrast curve, 101 entries; scripts may replace it.
    static rt::Ref<ElementArray>& DELTA_INDEX();
    // The shared channel-routing presets, made by their first request.
    static rt::Ref<ColorMatrix>& red_to_alpha();
    static rt::Ref<ColorMatrix>& red_to_gray();
    static rt::Ref<ColorMatrix> RED_TO_ALPHA();
    static rt::Ref<ColorMatrix> RED_TO_GRAY();
};

}  // namespace quonda::renderer
