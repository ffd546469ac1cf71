#pragma once

#include "quonda/lerp/keyframe/Keyframe.h"

namespace render {

// The offset of a world object's drawn model from its body: the translation of the object's
// model matrix. The body itself does not move.
// Applied to a world object only: none raises "Null Object Reference", another object
// "Invalid Cast".
class ModelMoveKeyframe : public quonda::lerp::keyframe::Keyframe {
    RT_CLASS(ModelMoveKeyframe)
public:
    double x = 0, y = 0, z = 0;

    explicit ModelMoveKeyframe(double x = 0, double y = 0, double z = 0);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    rt::Ref<Keyframe> interp(Keyframe* to, double t) override;
    void apply(const rt::Dynamic& object) override;
    // Attributes "x", "y", "z"; a value of 0 is left out.
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
};

}  // namespace render
