#pragma once

#include "quonda/lerp/keyframe/BlendKeyframe.h"

namespace quonda::lerp::keyframe {

// The scale of a display object along x and y.
class ScaleKeyframe : public BlendKeyframe<ScaleKeyframe> {
    RT_CLASS(ScaleKeyframe)
public:
    double scaleX = 1;
    double scaleY = 1;
    explicit ScaleKeyframe(double scaleX = 1, double scaleY = 1);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    void apply(const rt::Dynamic& object) override;
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
    // Takes the values lying at the fraction u of the way from a to b.
    void blend(const ScaleKeyframe& a, const ScaleKeyframe& b, double u);
};

}  // namespace quonda::lerp::keyframe
