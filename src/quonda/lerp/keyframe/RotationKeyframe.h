#pragma once

#include "quonda/lerp/keyframe/BlendKeyframe.h"

namespace quonda::lerp::keyframe {

// The angle of a display object in radians; blends without wrapping.
class RotationKeyframe : public BlendKeyframe<RotationKeyframe> {
    RT_CLASS(RotationKeyframe)
public:
    double rotation = 0;
    explicit RotationKeyframe(double rotation = 0);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    void apply(const rt::Dynamic& object) override;
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
    // Takes the values lying at the fraction u of the way from a to b.
    void blend(const RotationKeyframe& a, const RotationKeyframe& b, double u);
};

}  // namespace quonda::lerp::keyframe
