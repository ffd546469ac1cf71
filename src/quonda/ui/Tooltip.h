#pragma once

#include <cstdint>

#include "quonda/lerp/LerpSprite.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common::mutable_ {
class Mutable;
}

namespace quonda::ui {

class Container;

// A floating message box: an observable text on the "popup" window skin, placed at a point of
// a screen region and added to its UI layer. It stays where it was put; its box follows the
// text's size whenever the text changes.
class Tooltip : public lerp::LerpSprite {
    RT_CLASS(Tooltip)
public:
    static constexpr int32_t PAD = 2;

    rt::Ref<common::mutable_::Mutable> message;
    rt::Ref<display::DisplayObject> text;

    Tooltip(const rt::Ref<Container>& container, double x, double y, const rt::Ref<common::mutable_::Mutable>& message,
            int32_t color = 0xFFFFFF, const rt::Ref<common::mutable_::Mutable>& font = nullptr, bool formatted = false,
            bool multiline = false, int32_t align = 1, bool add = true);

    // Lays the message out into sprite (plain or markup) and puts the skin's box beneath it
    // as the sprite's drawable; returns the text's node. A null message is "Null Object
    // Reference".
    static rt::Ref<display::DisplayObject> draw(const rt::Ref<Container>& container,
                                                const rt::Ref<display::DisplayObjectContainer>& sprite,
                                                const rt::Ref<common::mutable_::Mutable>& message,
                                                int32_t color = 0xFFFFFF,
                                                const rt::Ref<common::mutable_::Mutable>& font = nullptr,
                                                bool formatted = false, bool multiline = false, int32_t align = 1);

    // Fits the box to the text's present bounds.
    void updateBG(const rt::Dynamic& event = rt::Dynamic());
    // Fades in: after a pause of 20 frames, or at once with quick; 10 frames either way.
    void show(bool quick = false);
    void init(event::Event* e) override;
    void destroy(event::Event* e) override;

    // The box for a text node: the skin's drawable 2 pixels larger on every side, or null
    // for a text without size.
    static display::Displayable* box(display::DisplayObject* text, rt::Ref<rt::RefObj>& keep);

private:
    void fadeIn();
};

}  // namespace quonda::ui
