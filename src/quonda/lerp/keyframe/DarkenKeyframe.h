#pragma once

#include "quonda/lerp/keyframe/BlendKeyframe.h"

namespace quonda::lerp::keyframe {

// How dark a display object's colours are: its red, green and blue multipliers as one number
// (1 normal colours, 0 black).
class DarkenKeyframe : public BlendKeyframe<DarkenKeyframe> {
    RT_CLASS(DarkenKeyframe)
public:
    double darken = 1;
    explicit DarkenKeyframe(double darken = 1);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    void apply(const rt::Dynamic& object) override;
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
    // Takes the values lying at the fraction u of the way from a to b.
    void blend(const DarkenKeyframe& a, const DarkenKeyframe& b, double u);

    // Sets the blue, green and red multipliers at once, each only when it changes.
    static void setDarkness(display::Animatable* target, double darkness);
    // Darkens by amount (not below 0) and returns the new darkness.
    static double addDarkness(display::Animatable* target, double amount);
};

}  // namespace quonda::lerp::keyframe
