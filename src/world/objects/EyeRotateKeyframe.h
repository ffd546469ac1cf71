#pragma once

#include "world/objects/ObjectAxesKeyframe.h"

namespace world {

// How a world object's eye is turned, as the angles of Rx(x) Ry(y) Rz(z) in radians; every
// applied step updates the view and dispatches "eye_rotate".
// Applied to a world object only: none raises "Null Object Reference", another object
// "Invalid Cast". Saved as the attributes "x", "y", "z", a value of 0 left out.
class EyeRotateKeyframe : public ObjectAxesKeyframe {
    RT_CLASS(EyeRotateKeyframe)
public:
    double x = 0, y = 0, z = 0;

    EyeRotateKeyframe(double x = 0, double y = 0, double z = 0);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    rt::Ref<Keyframe> interp(Keyframe* to, double t) override;
    void apply(const rt::Dynamic& object) override;
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
};

}  // namespace world
