#pragma once

#include "quonda/lerp/keyframe/Keyframe.h"

namespace render {

// The tint of a world object's models, channel by channel.
// Applied to a world object only: none raises "Null Object Reference", another object
// "Invalid Cast".
class ModelTintKeyframe : public quonda::lerp::keyframe::Keyframe {
    RT_CLASS(ModelTintKeyframe)
public:
    double r = 1, g = 1, b = 1, a = 1;

    explicit ModelTintKeyframe(double r = 1, double g = 1, double b = 1, double a = 1);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    rt::Ref<Keyframe> interp(Keyframe* to, double t) override;
    void apply(const rt::Dynamic& object) override;
    // Attributes "r", "g", "b", "a"; a value of 1 is left out.
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
};

}  // namespace render
