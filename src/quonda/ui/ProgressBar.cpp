/*
 * Turns a progress value into the scale of an invisible mask, which a scissor sprite uses to clip
 * a fill drawn at full size. The constructor asks the skin for its drawables, assembles
 * background, mask and fill, and sets the first scale directly. setProgress later asks the same
 * skin for the fraction, snaps it to pixels, and sets or tweens the mask's scale along the bar.
 */
#include "quonda/ui/ProgressBar.h"

#include <cmath>
#include <numbers>

#include "quonda/display/Displayable.h"
#include "quonda/display/ScissorSprite.h"
#include "quonda/display/Transform.h"
#include "quonda/display/TransformedDisplayable.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/lerp/keyframe/ScaleKeyframe.h"
#include "quonda/renderer/Matrix2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

namespace {

// The class value under which the mask's scale track is found when it has to be cleared.
rt::Dynamic scaleKind() {
    return rt::registerClass<lerp::keyframe::ScaleKeyframe>()->classValue();
}

// A skin's drawable, or null for anything that is not one.
display::Displayable* drawableOf(const rt::Dynamic& v) {
    return v.as<display::Displayable>();
}

// Pixels of a fraction of a length, rounded to the nearest whole one; a fraction that is not
// a number fills nothing and one beyond the int range stops at its end.
int32_t snapPixels(double length, double f) {
    // Halves go up: 200 * 0.333 = 66.6 becomes 67, and 2.5 becomes 3.
    const double px = std::floor(length * f + 0.5);
    // The tests come before the cast because converting NaN or an out-of-range double to int is
    // undefined, and NaN would pass both range comparisons.
    if (std::isnan(px)) return 0;
    if (px >= 2147483647.0) return 2147483647;
    if (px <= -2147483648.0) return -2147483647 - 1;
    return static_cast<int32_t>(px);
}

}  // namespace

display::InterfaceRef<ProgressBarFactory> ProgressBar::skinOf(const rt::Dynamic& ui) {
    if (ui.isNull()) rt::nullObjectReference();
    display::InterfaceRef<ProgressBarFactory> skin(ProgressBarFactory::of(ui));
    // Throwing here means callers never receive an empty skin.
    if (!skin) rt::invalidCast();
    return skin;
}

ProgressBar::ProgressBar(double width, double height, const rt::Dynamic& skinValue, int32_t color, double initial,
                         bool background, bool vertical_)
    : DisplayObjectContainer(nullptr) {
    const display::InterfaceRef<ProgressBarFactory> skin = skinOf(skinValue);
    rt::Ref<display::Matrix2D> turn;
    if (vertical_) {
        turn = rt::make<display::Matrix2D>(1, 0, 0, 1, 0, height);
        turn->rotate(std::numbers::pi / 2);
    }
    // Skins draw horizontally, so a vertical bar swaps the sizes: one 30 wide and 200 high asks
    // for drawables of 200 by 30 and then turns them a quarter.
    const double along = vertical_ ? height : width;
    const double across = vertical_ ? width : height;
    auto upright = [&](const rt::Dynamic& drawable) -> rt::Ref<rt::RefObj> {
        display::Displayable* d = drawableOf(drawable);
        if (!vertical_) return rt::Ref<rt::RefObj>(d ? dynamic_cast<rt::RefObj*>(d) : nullptr);
        return rt::make<display::TransformedDisplayable>(d, turn.get());
    };
    if (background) {
        rt::Ref<rt::RefObj> bg = upright(skin->createBG(along, across, color));
        auto holder = rt::make<display::DisplayObject>(rt::Dynamic(bg).as<display::Displayable>());
        // The skin colours the display object rather than the drawable, so the holder must exist
        // first; the same holds for the fill below.
        skin->setBG(rt::Dynamic(holder), color);
        addChild(holder.get());
    }
    ui = skin;
    vertical = vertical_;
    masks = rt::make<display::DisplayObjectContainer>();
    mask = rt::make<lerp::LerpSprite>();
    // The mask is never drawn itself; only its transform matters, as the carrier of the clip
    // rectangle.
    mask->set_visible(false);
    masks->addChild(mask.get());
    addChild(masks.get());
    // Despite its name this is the length along the fill, so for a vertical bar it is the height.
    // The skin's fraction and the pixel snapping both depend on it.
    _width = along;
    rt::Ref<rt::RefObj> fill = upright(skin->createProgress(along, across, color));
    progress = rt::make<display::ScissorSprite>(width, height, mask.get(), 0, 0);
    progress->set_displayable(rt::Dynamic(fill).as<display::Displayable>());
    skin->setProgress(rt::Dynamic(progress), color);
    addChild(progress.get());
    if (vertical) {
        // Mask and fill get the same offset and the same centre, so the clip stays in line with
        // the drawable; change the two together.
        mask->set_y(height);
        progress->set_y(height);
        mask->transform->set_center_y(height);
        progress->transform->set_center_y(height);
    }
    // The first fill is the skin's fraction along the bar as it stands; only later fills snap
    // to whole pixels. One beyond the numbers (a skin dividing by a zero length) fills nothing.
    double first = skin->getPercent(initial, _width);
    if (!std::isfinite(first)) first = 0;
    if (vertical)
        mask->set_scaleY(first);
    else
        mask->set_scaleX(first);
}

void ProgressBar::setProgress(double value, int32_t frames, const rt::Dynamic& onComplete) {
    const display::InterfaceRef<ProgressBarFactory> skin = ui;
    if (!skin) rt::nullObjectReference();
    // Held locally so the mask outlives any script that a tween or callback runs.
    rt::Ref<lerp::LerpSprite> m = rt::checkNotNull(mask);
    const double f = skin->getPercent(value, _width);
    // A bar without length has nothing to fill: it shows empty rather than dividing by 0.
    const double fill = _width > 0 ? snapPixels(_width, f) / _width : 0.0;
    if (frames == 0) {
        // The running scale track must go first, or its next step would overwrite the scale set
        // below.
        if (m->tracks) m->clearTrack(scaleKind());
        if (vertical)
            m->set_scaleY(fill);
        else
            m->set_scaleX(fill);
        if (!onComplete.isNull()) rt::call(onComplete, {});
        return;
    }
    // Read before lerp, which may create the tracks itself and would then make this true every
    // time.
    const bool running = static_cast<bool>(m->tracks);
    // Only the axis along the bar is tweened; the other keeps a scale of 1.
    auto to =
        vertical ? rt::make<lerp::keyframe::ScaleKeyframe>(1, fill) : rt::make<lerp::keyframe::ScaleKeyframe>(fill, 1);
    m->lerp(to, static_cast<double>(frames), onComplete);
    if (running) {
        // Sent only if the mask already had tracks, with a value of 0.0, so it handles a frame
        // right after lerp without counting any elapsed time.
        auto e = rt::make<event::FloatEvent>(rt::String("enterFrame"), 0.0);
        m->handle_frame(e.get());
    }
}

void ProgressBar::traverse(rt::Tracer& t) {
    // The skin sits in an InterfaceRef, so its object is handed to the tracer explicitly. A
    // further field of that kind needs a line here and one in clearReferences.
    t(ui.objectRef());
    DisplayObjectContainer::traverse(t);
}

void ProgressBar::clearReferences() {
    // After this setProgress raises "Null Object Reference", since it needs the skin.
    ui = nullptr;
    DisplayObjectContainer::clearReferences();
}

void ProgressBar::reflect(rt::ClassBuilder<ProgressBar>& c) {
    using P = ProgressBar;
    // The constructor defaults are a full bar with a background, laid horizontally; setProgress
    // without frames jumps at once and calls nothing back.
    c.name("com.brellwick.quonda.ui.ProgressBar")
        .parent<display::DisplayObjectContainer>()
        .ctor<double, double, rt::Dynamic, int32_t, double, bool, bool>(
            {rt::Dynamic(1.0), rt::Dynamic(true), rt::Dynamic(false)})
        .field("progress", &P::progress)
        .field("masks", &P::masks)
        .field("mask", &P::mask)
        .field("vertical", &P::vertical)
        .field("ui", &P::ui)
        .field("_width", &P::_width)
        .method("setProgress", &P::setProgress, {rt::Dynamic(0), rt::Dynamic()});
}

}  // namespace quonda::ui
