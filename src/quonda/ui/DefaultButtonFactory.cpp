/*
 * Turns the two stored skin descriptions into drawables on request and exposes the button skin to
 * scripts. Nothing is cached: each request goes through DrawableFactory::createFrom with the size
 * it was given, so one factory can serve buttons of many sizes.
 */
#include "quonda/ui/DefaultButtonFactory.h"

#include <utility>

#include "quonda/renderer/BlendMode.h"
#include "quonda/ui/DrawableFactory.h"
#include "runtime/ClassBuilder.h"

namespace quonda::ui {

DefaultButtonFactory::DefaultButtonFactory(rt::Dynamic bg_, rt::Dynamic hover_, double height_)
    : bg(std::move(bg_)), hover(std::move(hover_)), height(height_) {}

// The size comes from the caller; the stored height is only what defaultHeight suggests.
rt::Dynamic DefaultButtonFactory::createBG(double width, double h) {
    return DrawableFactory::createFrom(bg, width, h);
}

rt::Dynamic DefaultButtonFactory::createHover(double width, double h) {
    return DrawableFactory::createFrom(hover, width, h);
}

// Null means that this skin names no blend mode.
rt::Ref<renderer::BlendMode> DefaultButtonFactory::getBlendMode() {
    return nullptr;
}

// The constructor has no default arguments, so a script passes both looks and the height.
void DefaultButtonFactory::reflect(rt::ClassBuilder<DefaultButtonFactory>& c) {
    using D = DefaultButtonFactory;
    c.name("com.brellwick.quonda.ui.DefaultButtonFactory")
        .ctor<rt::Dynamic, rt::Dynamic, double>()
        .field("bg", &D::bg)
        .field("hover", &D::hover)
        .field("height", &D::height)
        .method("defaultWidth", &D::defaultWidth)
        .method("defaultHeight", &D::defaultHeight)
        .method("createBG", &D::createBG)
        .method("createHover", &D::createHover)
        .method("createPressed", &D::createPressed)
        .method("createDisabled", &D::createDisabled)
        .method("getTextColor", &D::getTextColor)
        .method("getTextSize", &D::getTextSize)
        .method("getTextAlign", &D::getTextAlign)
        .method("getFont", &D::getFont)
        .method("getDropShadow", &D::getDropShadow)
        .method("getDropShadowColor", &D::getDropShadowColor)
        .method("getBlendMode", &D::getBlendMode)
        .method("getPressY", &D::getPressY);
}

}  // namespace quonda::ui
