#pragma once

#include "quonda/lerp/keyframe/Keyframe.h"
#include "render/KeyframeTarget.h"

namespace render {

// The scale of one of a world object's matrices against the matrix it is measured by
// (KeyframeTarget::Model: its drawn model against the definition's model matrix;
// KeyframeTarget::Tool: the tool it holds against its model reference's own transform, else
// the definition's model transform).
// Applied to a world object only: none raises "Null Object Reference", another object
// "Invalid Cast".
template <class Part>
class MatrixScaleKeyframe : public quonda::lerp::keyframe::Keyframe {
    RT_CLASS(MatrixScaleKeyframe)
public:
    double scaleX = 1, scaleY = 1, scaleZ = 1;

    explicit MatrixScaleKeyframe(double scaleX = 1, double scaleY = 1, double scaleZ = 1);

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

using ModelScaleKeyframe = MatrixScaleKeyframe<KeyframeTarget::Model>;
using ToolScaleKeyframe = MatrixScaleKeyframe<KeyframeTarget::Tool>;
extern template class MatrixScaleKeyframe<KeyframeTarget::Model>;
extern template class MatrixScaleKeyframe<KeyframeTarget::Tool>;

}  // namespace render
