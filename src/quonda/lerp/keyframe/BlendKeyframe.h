#pragma once

#include "quonda/lerp/keyframe/Keyframe.h"

namespace quonda::lerp::keyframe {

// A kind of keyframe whose values blend one by one (K::blend): its interp and interpInto
// are blendOf and blendInto for K, so each such kind writes only its blend.
template <class K>
class BlendKeyframe : public Keyframe {
public:
    rt::Ref<Keyframe> interp(Keyframe* to, double x) override { return blendOf(static_cast<K&>(*this), to, x); }
    bool interpInto(Keyframe* to, double x, Keyframe& out) override {
        return blendInto(static_cast<K&>(*this), to, x, out);
    }

protected:
    BlendKeyframe() = default;
};

}  // namespace quonda::lerp::keyframe
