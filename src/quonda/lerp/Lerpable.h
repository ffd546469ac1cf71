#pragma once

#include "quonda/lerp/keyframe/Keyframe.h"
#include "runtime/Dynamic.h"

namespace quonda::lerp {

// Anything that can be tweened towards a keyframe.
class Lerpable {
public:
    // Starts or retargets the tween of the keyframe's kind towards it over `duration`
    // frames; onComplete (a function of no arguments, or null) runs once it has arrived.
    virtual void lerp(const rt::Ref<keyframe::Keyframe>& to, double duration, const rt::Dynamic& onComplete) = 0;

protected:
    ~Lerpable() = default;
};

}  // namespace quonda::lerp
