/*
 * Resolves arbitrary values to progress-bar skins and gives skins a shared way to colour display
 * objects. Native skins pass through of unchanged, while script objects that answer the skin
 * operations are wrapped in an adapter.
 */
#include "quonda/ui/ProgressBarFactory.h"

#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/ui/ScriptProgressBarFactory.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::ui {

rt::Ref<ProgressBarFactory> ProgressBarFactory::of(const rt::Dynamic& v) {
    // Tested first, so a native skin keeps its identity and is never wrapped.
    if (auto* skin = v.as<ProgressBarFactory>()) return rt::Ref<ProgressBarFactory>(skin);
    if (!ScriptProgressBarFactory::answers(v)) return nullptr;
    // Each call makes a new adapter, so resolving the same script object twice gives two different
    // skins.
    return rt::make<ScriptProgressBarFactory>(v);
}

void ProgressBarFactory::tint(const rt::Dynamic& displayObject, int32_t color, double white) {
    if (displayObject.isNull()) rt::nullObjectReference();
    auto* o = displayObject.as<display::DisplayObject>();
    if (!o) rt::invalidCast();
    const rt::Ref<display::ColorTransform> ct = rt::checkNotNull(o->colorTransform);
    const auto c = static_cast<uint32_t>(color);
    // With white = 255, the colour 0xFF8000 gives multipliers of 1, about 0.5 and 0. A smaller
    // white lifts them above 1. Bits above the lowest 24 are ignored.
    ct->set_red(static_cast<double>((c >> 16) & 0xFF) / white);
    ct->set_green(static_cast<double>((c >> 8) & 0xFF) / white);
    ct->set_blue(static_cast<double>(c & 0xFF) / white);
}

void ProgressBarFactory::reflect(rt::ClassBuilder<ProgressBarFactory>& c) {
    using P = ProgressBarFactory;
    c.name("com.brellwick.quonda.ui.ProgressBarFactory")
        .noCtor()
        .method("createBG", &P::createBG)
        .method("createProgress", &P::createProgress)
        .method("setProgress", &P::setProgress)
        .method("setBG", &P::setBG)
        .method("getPercent", &P::getPercent)
        .method("defaultWidth", &P::defaultWidth)
        .method("defaultHeight", &P::defaultHeight)
        .method("textMultiplier", &P::textMultiplier)
        .method("getTextSize", &P::getTextSize)
        .method("getTextOffsetY", &P::getTextOffsetY)
        .method("getFont", &P::getFont);
}

}  // namespace quonda::ui
