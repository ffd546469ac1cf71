#pragma once

#include "quonda/lerp/keyframe/BlendKeyframe.h"

namespace quonda::lerp::keyframe {

// The pivot of a display object: the point of its own coordinates placed at its position.
class CenterKeyframe : public BlendKeyframe<CenterKeyframe> {
    RT_CLASS(CenterKeyframe)
public:
    double x = 0;
    double y = 0;
    explicit CenterKeyframe(double x = 0, double y = 0);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    void apply(const rt::Dynamic& object) override;
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
    // Takes the values lying at the fraction u of the way from a to b.
    void blend(const CenterKeyframe& a, const CenterKeyframe& b, double u);

    // Stores both and returns true, unless both equal the values held.
    bool setPos(double x, double y);
};

}  // namespace quonda::lerp::keyframe
