/*
 * Fades a coloured cover in over the container, calls func at full cover and fades out again. The
 * constructor starts the first fade, whose end calls fade for the second, whose end clears the
 * transition. A skip goes through onEmptySelect instead. Both paths use runFunc, which nulls func
 * afterwards, so whichever comes second finds nothing to call.
 */
#include "quonda/transition/FadeOut.h"

#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/ui/Container.h"
#include "runtime/CapturingFunction.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::transition {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

}  // namespace

FadeOut::FadeOut(rt::Ref<ui::Container> container_, rt::Dynamic func_, double frames, int32_t color)
    : Transition(std::move(container_)) {
    func = std::move(func_);
    const double w = container->getWidth();
    const double h = container->getHeight();
    auto r = rt::make<display::Rectangle2D>(0, 0, w, h);
    // Forces the alpha byte to full, so a plain RGB colour works: 0x336699 becomes 0xFF336699. The
    // fading is done by the transition's own alpha.
    const auto argb = static_cast<int32_t>(static_cast<uint32_t>(color) | kOpaque);
    auto cover = rt::make<display::RectangleDisplayable>(argb, r.get());
    set_displayable(cover.get());
    set_alpha(0);
    // Carries the frame count along, so that fading out takes as long as fading in.
    const rt::Dynamic turn = rt::CapturingFunction::make(
        {rt::Dynamic(this), rt::Dynamic(frames)},
        [](const std::vector<rt::Dynamic>& held, rt::Args) {
            if (auto* f = held[0].as<FadeOut>()) f->fade(held[1].asNumber());
            return rt::Dynamic();
        },
        0);
    lerp(rt::make<lerp::keyframe::AlphaKeyframe>(1.0), frames, turn);
    addAsMade();
}

void FadeOut::runFunc() {
    if (func.isNull()) return;
    // A local reference keeps the function alive during its own call.
    const rt::Dynamic f = func;
    rt::call(f, rt::Args());
    func = rt::Dynamic();
}

void FadeOut::fade(double frames) {
    // Without a parent the transition is already off the display, so neither func nor the second
    // fade runs.
    if (!parent) return;
    rt::Ref<FadeOut> keep(this);
    runFunc();
    // func may have changed the display and taken this off the stage; it is put back so the fade
    // out is seen.
    if (!stage) add();
    lerp(rt::make<lerp::keyframe::AlphaKeyframe>(0.0), frames, rt::bindMethod(this, &FadeOut::clear));
}

void FadeOut::onEmptySelect() {
    if (!parent) return;
    rt::Ref<FadeOut> keep(this);
    runFunc();
    // func may already have removed the transition, so it is closed only if still on stage.
    if (stage) doClose();
}

void FadeOut::reflect(rt::ClassBuilder<FadeOut>& c) {
    using T = FadeOut;
    c.name("com.brellwick.quonda.transition.FadeOut")
        .parent<Transition>()
        .ctor<rt::Ref<ui::Container>, rt::Dynamic, double, int32_t>({rt::Dynamic()})
        .functionField("func", &T::func)
        .method("fade", &T::fade)
        .method("onEmptySelect", &T::onEmptySelect)
        .method("getPriority", &T::getPriority)
        .method("incPriority", &T::incPriority)
        .method("decPriority", &T::decPriority);
}

}  // namespace quonda::transition
