#pragma once

#include <cstdint>

#include "quonda/lerp/keyframe/Keyframe.h"

namespace ui {

// Counts the number a resource display (ui::Resource) shows: applied, it puts its whole
// number on show (with thousands separators) when the display shows another one, through the
// display's `current` (the number on show, -1 for none) and `text` (the observable text); an
// object that is not a resource display raises "Invalid Cast", none "Null Object Reference".
// Nothing of it is saved to animation files.
class ResourceKeyframe : public quonda::lerp::keyframe::Keyframe {
    RT_CLASS(ResourceKeyframe)
public:
    int32_t value = 0;

    explicit ResourceKeyframe(int32_t value = 0);

    void set(Keyframe* other) override;
    void setFromObject(const rt::Dynamic& object) override;
    rt::Ref<Keyframe> copy(double f) override;
    // The whole number nearest the blend, halves rounded up.
    rt::Ref<Keyframe> interp(Keyframe* to, double t) override;
    void apply(const rt::Dynamic& object) override;
    void save(platform::Xml* element) override;
    void load(platform::Xml* element) override;
};

}  // namespace ui
