#pragma once

#include "quonda/lerp/keyframe/Keyframe.h"

namespace world {

// The keyframe kinds of world objects: where the body is, how it is turned (Euler angles),
// and the tint of its models.
class MoveKeyframe : public quonda::lerp::keyframe::Keyframe {
    RT_CLASS(MoveKeyframe)
public:
    double x = 0, y = 0, z = 0;
    MoveKeyframe(double x = 0, double y = 0, double z = 0);
    void set(quonda::lerp::keyframe::Keyframe* other) override;
    void setFromObject(const rt::Dynamic& target) override;
    rt::Ref<quonda::lerp::keyframe::Keyframe> copy(double frame) override;
    rt::Ref<quonda::lerp::keyframe::Keyframe> interp(quonda::lerp::keyframe::Keyframe* to, double t) override;
    void apply(const rt::Dynamic& target) override;
};

class RotateKeyframe : public quonda::lerp::keyframe::Keyframe {
    RT_CLASS(RotateKeyframe)
public:
    double x = 0, y = 0, z = 0;
    RotateKeyframe(double x = 0, double y = 0, double z = 0);
    void set(quonda::lerp::keyframe::Keyframe* other) override;
    void setFromObject(const rt::Dynamic& target) override;
    rt::Ref<quonda::lerp::keyframe::Keyframe> copy(double frame) override;
    rt::Ref<quonda::lerp::keyframe::Keyframe> interp(quonda::lerp::keyframe::Keyframe* to, double t) override;
    void apply(const rt::Dynamic& target) override;
};

class ModelTintKeyframe : public quonda::lerp::keyframe::Keyframe {
    RT_CLASS(ModelTintKeyframe)
public:
    double r = 1, g = 1, b = 1, a = 1;
    ModelTintKeyframe(double r = 1, double g = 1, double b = 1, double a = 1);
    void set(quonda::lerp::keyframe::Keyframe* other) override;
    void setFromObject(const rt::Dynamic& target) override;
    rt::Ref<quonda::lerp::keyframe::Keyframe> copy(double frame) override;
    rt::Ref<quonda::lerp::keyframe::Keyframe> interp(quonda::lerp::keyframe::Keyframe* to, double t) override;
    void apply(const rt::Dynamic& target) override;
};

}  // namespace world
