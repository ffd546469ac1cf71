#pragma once

#include "quonda/lerp/keyframe/Keyframe.h"
#include "render/KeyframeTarget.h"

namespace render {

// The translation of one of a world object's matrices (KeyframeTarget::Model: the offset of
// its drawn model from its body, which itself does not move; KeyframeTarget::Tool: the
// offset of the tool it holds).
// Applied to a world object only: none raises "Null Object Reference", another object
// "Invalid Cast".
template <class Part>
class MatrixMoveKeyframe : public quonda::lerp::keyframe::Keyframe {
    RT_CLASS(MatrixMoveKeyframe)
public:
    double x = 0, y = 0, z = 0;

    explicit MatrixMoveKeyframe(double x = 0, double y = 0, double z = 0);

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

using ModelMoveKeyframe = MatrixMoveKeyframe<KeyframeTarget::Model>;
using ToolMoveKeyframe = MatrixMoveKeyframe<KeyframeTarget::Tool>;
extern template class MatrixMoveKeyframe<KeyframeTarget::Model>;
extern template class MatrixMoveKeyframe<KeyframeTarget::Tool>;

}  // namespace render
