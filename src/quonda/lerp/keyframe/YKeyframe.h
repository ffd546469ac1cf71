#pragma once

#include "quonda/lerp/keyframe/BlendKeyframe.h"

namespace quonda::lerp::keyframe {

// The vertical position of a display object.
class YKeyframe : public BlendKeyframe<YKeyframe> {
    RT_CLASS(YKeyframe)
public:
    double y = 0;
    explicit YKeyframe(double y = 0);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    void apply(const rt::Dynamic& object) override;
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
    // Takes the values lying at the fraction u of the way from a to b.
    void blend(const YKeyframe& a, const YKeyframe& b, double u);
};

}  // namespace quonda::lerp::keyframe
