#pragma once

#include "quonda/event/EventDispatcher.h"
#include "runtime/Class.h"

namespace quonda::display {

class Transform;
class ColorTransform;

// What tweens, keyframes and scripts animate on a display node: placement, opacity and
// visibility. The accessors go through the two transforms, whose change callbacks tell the
// owner; storing the value already there changes nothing and tells no one.
class Animatable : public event::EventDispatcher {
    RT_CLASS(Animatable)
public:
    rt::Ref<Transform> transform;
    rt::Ref<ColorTransform> colorTransform;
    // A node that is not visible draws nothing, its children included.
    bool visible = true;

    Animatable();

    double get_alpha() const;
    double set_alpha(double value);
    double get_rotation() const;
    double set_rotation(double value);
    double get_scaleX() const;
    double set_scaleX(double value);
    double get_scaleY() const;
    double set_scaleY(double value);
    // Only stores the flag: nothing is invalidated, no event is sent.
    bool set_visible(bool value);

protected:
    // The transforms, or the script error a node without one (replaced by name) raises.
    Transform& placement() const;
    ColorTransform& colour() const;
};

}  // namespace quonda::display
