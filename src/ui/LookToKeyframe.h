#pragma once

#include "quonda/lerp/keyframe/Keyframe.h"
#include "quonda/renderer/Point.h"

namespace ui {

// Turns a camera from one look (an eye position and the point looked at) to another. The
// camera is any object answering lookTo(x, y, z, tx, ty, tz) and getLookTo(from, to) by
// name (a look-at matrix, the engine's camera, a world object); the object the tween runs
// on only keeps time. It has no form in animation files.
class LookToKeyframe : public quonda::lerp::keyframe::Keyframe {
    RT_CLASS(LookToKeyframe)
public:
    rt::Dynamic camera;  // shared, not owned
    rt::Ref<quonda::renderer::Point> from;
    rt::Ref<quonda::renderer::Point> to;

    LookToKeyframe(rt::Dynamic camera = {}, rt::Ref<quonda::renderer::Point> from = nullptr,
                   rt::Ref<quonda::renderer::Point> to = nullptr);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    rt::Ref<Keyframe> interp(Keyframe* to, double t) override;
    void apply(const rt::Dynamic& object) override;
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
};

}  // namespace ui
