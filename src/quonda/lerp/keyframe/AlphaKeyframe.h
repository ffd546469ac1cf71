#pragma once

#include "quonda/lerp/keyframe/BlendKeyframe.h"

namespace quonda::lerp::keyframe {

// The opacity multiplier of a display object's colour transform.
class AlphaKeyframe : public BlendKeyframe<AlphaKeyframe> {
    RT_CLASS(AlphaKeyframe)
public:
    double alpha = 1;
    explicit AlphaKeyframe(double alpha = 1);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    void apply(const rt::Dynamic& object) override;
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
    // Takes the values lying at the fraction u of the way from a to b.
    void blend(const AlphaKeyframe& a, const AlphaKeyframe& b, double u);
};

}  // namespace quonda::lerp::keyframe
