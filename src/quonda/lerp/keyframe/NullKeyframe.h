#pragma once

#include "quonda/lerp/keyframe/Keyframe.h"

namespace quonda::lerp::keyframe {

// A keyframe of no property: a tween of it only waits, then runs its completion callback.
class NullKeyframe : public Keyframe {
    RT_CLASS(NullKeyframe)
public:
    NullKeyframe() = default;

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    rt::Ref<Keyframe> interp(Keyframe* to, double u) override;
    bool interpInto(Keyframe* to, double u, Keyframe& out) override;
    void apply(const rt::Dynamic& object) override;
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;

private:
    void setAnything(const rt::Dynamic&) {}
    rt::Ref<Keyframe> interpAnything(const rt::Dynamic&, double) { return interp(nullptr, 0); }
};

}  // namespace quonda::lerp::keyframe
