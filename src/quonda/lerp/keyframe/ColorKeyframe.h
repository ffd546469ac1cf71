#pragma once

#include "quonda/lerp/keyframe/BlendKeyframe.h"

namespace quonda::lerp::keyframe {

// A tint: the channel multipliers and offsets of a display object's colour transform.
class ColorKeyframe : public BlendKeyframe<ColorKeyframe> {
    RT_CLASS(ColorKeyframe)
public:
    double red = 1;
    double green = 1;
    double blue = 1;
    double redAdd = 0;
    double greenAdd = 0;
    double blueAdd = 0;
    explicit ColorKeyframe(double red = 1, double green = 1, double blue = 1, double redAdd = 0, double greenAdd = 0,
                           double blueAdd = 0);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    void apply(const rt::Dynamic& object) override;
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
    rt::String toString() override;
    // Takes the values lying at the fraction u of the way from a to b.
    void blend(const ColorKeyframe& a, const ColorKeyframe& b, double u);

    // A keyframe of packed 0xRRGGBB colours: the multipliers are the channels over unit,
    // the offsets the channels of addColor over 255.
    static rt::Ref<ColorKeyframe> fromInt(int32_t color, double unit = 255, int32_t addColor = 0);
    // The packed colour at the fraction x between two packed colours; halves round up and
    // a channel outside 0 to 255 wraps.
    static int32_t interpolate(int32_t from, int32_t to, double x);
};

}  // namespace quonda::lerp::keyframe
