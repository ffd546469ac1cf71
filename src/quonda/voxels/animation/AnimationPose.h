#pragma once

#include <cstdint>

#include "quonda/renderer/ElementArray.h"
#include "quonda/renderer/Point.h"
#include "quonda/renderer/Quaternion.h"
#include "runtime/Class.h"

namespace quonda::voxels::animation {

class Animation;

// A clip captured at one moment as plain numbers (per track: position x, y, z, rotation
// w, x, y, z, scale x, y, z), the start of a cross-fade into another clip.
class AnimationPose : public rt::RefObj {
    RT_CLASS(AnimationPose)
public:
    double frame = 0;     // time since the capture
    double duration = 0;  // length of the cross-fade
    rt::Ref<quonda::renderer::ElementArray> positions;
    rt::Ref<quonda::renderer::ElementArray> rotations;
    rt::Ref<quonda::renderer::ElementArray> scales;

    // Captures every track of clip at frame with the main thread's cache; a null clip
    // captures nothing.
    AnimationPose(Animation* clip = nullptr, double frame = 0, double blendLength = 0);

    int32_t getTracks() const;
    rt::Ref<quonda::renderer::Point> getPosition(int32_t index, quonda::renderer::Point* out = nullptr) const;
    rt::Ref<quonda::renderer::Point> getScale(int32_t index, quonda::renderer::Point* out = nullptr) const;
    rt::Ref<quonda::renderer::Quaternion> getRotation(int32_t index, quonda::renderer::Quaternion* out = nullptr) const;
};

}  // namespace quonda::voxels::animation
