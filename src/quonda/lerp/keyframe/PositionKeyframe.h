#pragma once

#include "quonda/lerp/keyframe/BlendKeyframe.h"

namespace quonda::lerp::keyframe {

// The position of a display object.
class PositionKeyframe : public BlendKeyframe<PositionKeyframe> {
    RT_CLASS(PositionKeyframe)
public:
    double x = 0;
    double y = 0;
    explicit PositionKeyframe(double x = 0, double y = 0);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    void apply(const rt::Dynamic& object) override;
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
    // Takes the values lying at the fraction u of the way from a to b.
    void blend(const PositionKeyframe& a, const PositionKeyframe& b, double u);

    // Stores both and returns true, unless both equal the values held.
    bool setPos(double x, double y);
};

}  // namespace quonda::lerp::keyframe
