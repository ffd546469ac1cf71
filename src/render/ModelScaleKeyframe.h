#pragma once

#include "quonda/lerp/keyframe/Keyframe.h"

namespace render {

// The scale of a world object's drawn model against the model matrix its definition gives.
// Applied to a world object only: none raises "Null Object Reference", another object
// "Invalid Cast".
class ModelScaleKeyframe : public quonda::lerp::keyframe::Keyframe {
    RT_CLASS(ModelScaleKeyframe)
public:
    double scaleX = 1, scaleY = 1, scaleZ = 1;

    explicit ModelScaleKeyframe(double scaleX = 1, double scaleY = 1, double scaleZ = 1);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    rt::Ref<Keyframe> interp(Keyframe* to, double t) override;
    void apply(const rt::Dynamic& object) override;
    // Attributes "sx", "sy", "sz"; a value of 1 is left out.
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
};

}  // namespace render
