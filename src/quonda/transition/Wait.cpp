/*
 * Counts frames down while it holds the input and closes itself when they run out. The constructor
 * fills the fields before it joins the stage. From then on each frame event advances the carried
 * sprites, runs the inherited frame work and takes the event's value off the count.
 */
#include "quonda/transition/Wait.h"

#include <vector>

#include "quonda/event/FloatEvent.h"
#include "quonda/lerp/LerpSpriteBase.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::transition {

Wait::Wait(rt::Ref<ui::Container> container_, double frames_, rt::Dynamic onClose_, rt::Ref<rt::ArrayObj> sprites_)
    : InvisibleTransition(std::move(container_)) {
    set_visible(false);
    frames = frames_;
    onClose = std::move(onClose_);
    sprites = std::move(sprites_);
    addAsMade();
}

void Wait::handle_frame(event::Event* e) {
    rt::Ref<Wait> keep(this);
    auto* fe = dynamic_cast<event::FloatEvent*>(rt::checkNotNull(e));
    if (!fe) rt::invalidCast();
    const double v = fe->value;
    if (sprites) {
        // A sprite's callback may change the array: walk the sprites it held at the start.
        const std::vector<rt::Dynamic> held = sprites->items;
        for (const rt::Dynamic& d : held) {
            auto* s = d.as<lerp::LerpSpriteBase>();
            if (!s) {
                rt::checkNotNull(d.asObject());
                rt::invalidCast();
            }
            // The temporary reference keeps the sprite alive while its callbacks run.
            rt::Ref<lerp::LerpSpriteBase>(s)->advanceFrame(v);
        }
    }
    InvisibleTransition::handle_frame(e);
    // With frames at 2 and events of 0.75 the count goes 1.25, 0.5, -0.25, and the third event
    // closes the wait. A count that starts at 0 or below never enters here.
    if (frames > 0) {
        frames -= v;
        // A sprite callback or the inherited handler may already have taken the wait off the
        // stage, so it is closed only while still on one.
        if (frames <= 0 && stage) doClose();
    }
}

void Wait::reflect(rt::ClassBuilder<Wait>& c) {
    c.name("com.brellwick.quonda.transition.Wait")
        .parent<InvisibleTransition>()
        .ctor<rt::Ref<ui::Container>, double, rt::Dynamic, rt::Ref<rt::ArrayObj>>({rt::Dynamic(), rt::Dynamic()})
        .field("frames", &Wait::frames)
        .field("sprites", &Wait::sprites)
        .method("handle_frame", &Wait::handle_frame);
}

}  // namespace quonda::transition
