/*
 * Chains alpha tweens so that a tooltip plays out its life without outside help. The constructor
 * starts the fade-in, whose completion calls next; next waits and calls hide, and hide fades out
 * and calls _remove. An optional position tween runs beside that chain for the same total time.
 */
#include "quonda/ui/Popup.h"

#include "quonda/common/mutable/Mutable.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/PositionKeyframe.h"
#include "quonda/ui/Container.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace quonda::ui {

using common::mutable_::Mutable;

Popup::Popup(const rt::Ref<Container>& container, double x, double y, double dy, const rt::Ref<Mutable>& message_,
             int32_t color, double fadeIn, double hold_, double fadeOut_, const rt::Ref<Mutable>& font, bool formatted,
             bool multiline, int32_t align)
    : Tooltip(container, x, y, message_, color, font, formatted, multiline, align, true) {
    // Starts invisible, so the first alpha tween has a range to rise through.
    set_alpha(0);
    hold = hold_;
    fadeOut = fadeOut_;
    // The drift spans all three phases: with the default 20 each it takes 60 units. Its length is
    // fixed here, while next and hide read hold and fadeOut only when they start.
    if (dy != 0) lerp(rt::make<lerp::keyframe::PositionKeyframe>(x, y + dy), fadeIn + hold + fadeOut);
    lerp(rt::make<lerp::keyframe::AlphaKeyframe>(1.0), fadeIn, rt::bindMethod(this, &Popup::next));
}

void Popup::next() {
    // Alpha is already 1 here, so this tween changes nothing visible and serves as the timer for
    // the stay.
    lerp(rt::make<lerp::keyframe::AlphaKeyframe>(1.0), hold, rt::bindMethod(this, &Popup::hide));
}

void Popup::hide() {
    lerp(rt::make<lerp::keyframe::AlphaKeyframe>(0.0), fadeOut, rt::bindMethod(this, &Popup::_remove));
}

void Popup::_remove() {
    rt::Ref<Popup> keep(this);
    // The popup may have been taken off its parent early; onComplete still runs in that case.
    if (parent) remove();
    if (!onComplete.isNull()) rt::call(onComplete, {});
}

void Popup::reflect(rt::ClassBuilder<Popup>& c) {
    using P = Popup;
    // DURATION is an integer, and the copy makes the script defaults doubles like the parameters
    // they fill.
    const double d = DURATION;
    c.name("com.brellwick.quonda.ui.Popup")
        .parent<Tooltip>()
        .ctor<rt::Ref<Container>, double, double, double, rt::Ref<Mutable>, int32_t, double, double, double,
              rt::Ref<Mutable>, bool, bool, int32_t>({rt::Dynamic(0xFFFFFF), rt::Dynamic(d), rt::Dynamic(d),
                                                      rt::Dynamic(d), rt::Dynamic(), rt::Dynamic(false),
                                                      rt::Dynamic(false), rt::Dynamic(1)})
        .field("hold", &P::hold)
        .field("fadeOut", &P::fadeOut)
        .functionField("onComplete", &P::onComplete)
        .method("next", &P::next)
        .method("hide", &P::hide)
        .method("_remove", &P::_remove);
}

}  // namespace quonda::ui
