#pragma once

#include <cstdint>

#include "quonda/lerp/LerpSprite.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace ui {

// An amount held in an observable value, shown with thousands separators next to an
// optional icon. A change counts the number to the new amount over 30 frames, shakes the
// icon and, when asked, flashes green for a gain and red for a loss; a "fail" event on the
// value flashes red and shakes without changing the number.
class Resource : public quonda::lerp::LerpSprite {
    RT_CLASS(Resource)
public:
    static rt::String FAIL;

    rt::Ref<quonda::common::mutable_::Mutable> resource;
    rt::Ref<quonda::common::mutable_::Mutable> text;
    int32_t current = -1;  // the whole number on show; -1 none yet
    rt::Ref<quonda::lerp::LerpSprite> icon;
    bool colored = false;

    Resource(rt::Ref<quonda::common::mutable_::Mutable> resource, rt::Ref<quonda::lerp::LerpSprite> icon, double width,
             int32_t color, int32_t align, int32_t size, bool colored);

    void init(quonda::event::Event* e) override;
    void destroy(quonda::event::Event* e) override;
    // Shows the value at once (null empties the text).
    void setValue(const rt::Dynamic& value);
    void updateText(quonda::event::Event* e);
    void fail(quonda::event::Event* e);
    // Tweens the sprite's colour back to neutral over 15 frames.
    static void returnColor(const rt::Ref<quonda::lerp::LerpSprite>& sprite);

private:
    void flash(double redAdd, double greenAdd);
    void shakeIcon();
};

}  // namespace ui
