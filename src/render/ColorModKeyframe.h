#pragma once

#include "quonda/lerp/keyframe/Keyframe.h"
#include "quonda/renderer/Color.h"

namespace render {

// The four channels of a colour that the keyframe refers to (shared, not owned); the object
// it is tweened on only keeps time.
// Without a colour, setFromObject and apply raise "Null Object Reference"; it has no form in
// animation files (save and load raise "Not Implemented.").
class ColorModKeyframe : public quonda::lerp::keyframe::Keyframe {
    RT_CLASS(ColorModKeyframe)
public:
    rt::Ref<quonda::renderer::Color> color;
    double red = 1, green = 1, blue = 1, alpha = 1;

    explicit ColorModKeyframe(rt::Ref<quonda::renderer::Color> color = nullptr, double red = 1, double green = 1,
                              double blue = 1, double alpha = 1);
    // By name: a first argument that is not a Color is taken as none; missing or null
    // numbers keep their defaults.
    explicit ColorModKeyframe(rt::Args args);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    rt::Ref<Keyframe> interp(Keyframe* to, double t) override;
    void apply(const rt::Dynamic& object) override;
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
};

}  // namespace render
