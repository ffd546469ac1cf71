#pragma once

#include "quonda/lerp/keyframe/Keyframe.h"

namespace ui {

// Shakes a game screen up and down: the vertical camera offset of the screen the tweened
// display object is on follows sz + dz sin(ct) (|sin| with abs). The object must be a
// display object on a game screen ("Invalid Cast" otherwise; "Null Object Reference" for
// none, or for an object on nothing). It has no form in animation files.
class ShakeKeyframe : public quonda::lerp::keyframe::Keyframe {
    RT_CLASS(ShakeKeyframe)
public:
    double ct = 0;
    double dz = 1;
    double sz = 0;
    bool abs = false;

    explicit ShakeKeyframe(double ct = 0, double dz = 1, double sz = 0, bool abs = false);
    // By name: numbers converted, missing or null entries at their defaults.
    explicit ShakeKeyframe(rt::Args args);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    rt::Ref<Keyframe> interp(Keyframe* to, double t) override;
    void apply(const rt::Dynamic& object) override;
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
};

}  // namespace ui
