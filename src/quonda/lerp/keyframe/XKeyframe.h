#pragma once

#include "quonda/lerp/keyframe/BlendKeyframe.h"

namespace quonda::lerp::keyframe {

// The horizontal position of a display object.
class XKeyframe : public BlendKeyframe<XKeyframe> {
    RT_CLASS(XKeyframe)
public:
    double x = 0;
    explicit XKeyframe(double x = 0);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    void apply(const rt::Dynamic& object) override;
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
    // Takes the values lying at the fraction u of the way from a to b.
    void blend(const XKeyframe& a, const XKeyframe& b, double u);
};

}  // namespace quonda::lerp::keyframe
