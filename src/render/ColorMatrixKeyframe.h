#pragma once

#include "quonda/lerp/keyframe/Keyframe.h"
#include "quonda/renderer/ColorMatrix.h"

namespace render {

// The diagonal of a colour matrix that the keyframe refers to (shared, not owned): red, green
// and blue multipliers, each scaled by alpha when written. Applying it makes the matrix a pure
// diagonal scaling; the object it is tweened on only keeps time.
// Without a colour, setFromObject and apply raise "Null Object Reference"; it has no form in
// animation files (save and load raise "Not Implemented.").
class ColorMatrixKeyframe : public quonda::lerp::keyframe::Keyframe {
    RT_CLASS(ColorMatrixKeyframe)
public:
    rt::Ref<quonda::renderer::ColorMatrix> color;
    double red = 1, green = 1, blue = 1, alpha = 1;

    explicit ColorMatrixKeyframe(rt::Ref<quonda::renderer::ColorMatrix> color = nullptr, double red = 1,
                                 double green = 1, double blue = 1, double alpha = 1);
    // By name: a first argument that is not a ColorMatrix is taken as none; missing or null
    // numbers keep their defaults.
    explicit ColorMatrixKeyframe(rt::Args args);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    rt::Ref<Keyframe> interp(Keyframe* to, double t) override;
    void apply(const rt::Dynamic& object) override;
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
};

}  // namespace render
