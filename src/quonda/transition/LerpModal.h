#pragma once

#include <cstdint>

#include "quonda/lerp/LerpSprite.h"
#include "quonda/transition/InvisibleTransition.h"

namespace quonda::transition {

// Holds its player's input while a sprite plays its tweens. It is never placed anywhere:
// the sprite's arrival on the stage switches it on, the end of the sprite's tweens, a
// select, or the sprite's removal ends it, once. Cancel passes through to what lies below.
class LerpModal : public InvisibleTransition {
    RT_CLASS(LerpModal)
public:
    // True until the modal has ended.
    bool first = true;
    rt::Ref<lerp::LerpSprite> sprite;
    // The counter right after the modal switched on.
    int32_t priority = 0;

    LerpModal(rt::Ref<ui::Container> container, rt::Ref<lerp::LerpSprite> sprite, rt::Dynamic onClose = rt::Dynamic());

    void init(event::Event* e) override;
    void destroy(event::Event* e) override;
    void onEmptySelect() override;
    // Ends the modal (the first time) and stops following the sprite.
    void kill(event::Event* e);
    void enter_frame(event::Event* e);

private:
    void follow(bool on);
};

}  // namespace quonda::transition
