#pragma once

#include "world/objects/ObjectAxesKeyframe.h"

namespace world {

// Where a world object's physics body is: applying it moves the body, wakes what touches it
// and updates the object's view.
// Applied to a world object only: none raises "Null Object Reference", another object
// "Invalid Cast". Saved as the attributes "x", "y", "z", a value of 0 left out.
class MoveKeyframe : public ObjectAxesKeyframe {
    RT_CLASS(MoveKeyframe)
public:
    double x = 0, y = 0, z = 0;

    MoveKeyframe(double x = 0, double y = 0, double z = 0);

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
