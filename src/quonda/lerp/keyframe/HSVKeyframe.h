#pragma once

#include "quonda/lerp/keyframe/BlendKeyframe.h"

namespace quonda::lerp::keyframe {

// Colour adjustments of a display object: brightness, contrast and saturation (-100 to 100)
// and a hue rotation in degrees.
class HSVKeyframe : public BlendKeyframe<HSVKeyframe> {
    RT_CLASS(HSVKeyframe)
public:
    double brightness = 0;
    double contrast = 0;
    double saturation = 0;
    double hue = 0;
    explicit HSVKeyframe(double brightness = 0, double contrast = 0, double saturation = 0, double hue = 0);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    void apply(const rt::Dynamic& object) override;
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
    // Takes the values lying at the fraction u of the way from a to b.
    void blend(const HSVKeyframe& a, const HSVKeyframe& b, double u);
};

}  // namespace quonda::lerp::keyframe
