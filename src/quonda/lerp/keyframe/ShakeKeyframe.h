#pragma once

#include "quonda/lerp/keyframe/BlendKeyframe.h"

namespace quonda::lerp::keyframe {

// A sine displacement of a display object's position about a base point (sx, sy) along
// the amplitudes (dx, dy), at the phase ct in radians; with abs the sine is folded to one
// side. An axis of amplitude 0 is left alone.
class ShakeKeyframe : public BlendKeyframe<ShakeKeyframe> {
    RT_CLASS(ShakeKeyframe)
public:
    double ct = 0;
    double dx = 1;
    double dy = 0;
    double sx = 0;
    double sy = 0;
    bool abs = false;

    explicit ShakeKeyframe(double ct = 0, double dx = 1, double dy = 0, double sx = 0, double sy = 0, bool abs = false);
    // By name: numbers converted, missing or null entries at their defaults; `abs` is true
    // when its integer value is not 0.
    explicit ShakeKeyframe(rt::Args args);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    void apply(const rt::Dynamic& object) override;
    // A shake has no form in animation files: both raise "Not Implemented.".
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
    // Takes the values lying at the fraction u of the way from a to b.
    void blend(const ShakeKeyframe& a, const ShakeKeyframe& b, double u);
};

}  // namespace quonda::lerp::keyframe
