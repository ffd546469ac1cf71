/*
 * Supplies the drawables of a progress bar from two stored skins and recolours the fill
 * afterwards. Creation and colouring are separate steps: createProgress ignores the colour it is
 * passed, and setProgress applies one to a display object that already exists.
 */
#include "quonda/ui/DefaultProgressBarFactory.h"

#include <cmath>
#include <utility>

#include "quonda/ui/DrawableFactory.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Values.h"

namespace quonda::ui {

DefaultProgressBarFactory::DefaultProgressBarFactory(rt::Dynamic bg_, rt::Dynamic progress_, double white_)
    : bg(std::move(bg_)), progress(std::move(progress_)), white(white_) {}

// The unnamed colour is unused, in line with setBG, which leaves the background alone.
rt::Dynamic DefaultProgressBarFactory::createBG(double width, double height, int32_t) {
    return DrawableFactory::createFrom(bg, width, height);
}

rt::Dynamic DefaultProgressBarFactory::createProgress(double width, double height, int32_t) {
    return DrawableFactory::createFrom(progress, width, height);
}

// Hands the stored white level to tint along with the colour, so it applies to every fill this
// factory colours.
void DefaultProgressBarFactory::setProgress(const rt::Dynamic& displayObject, int32_t color) {
    tint(displayObject, color, white);
}

int32_t DefaultProgressBarFactory::getTextSize(double barHeight) {
    // A bar 15.9 high gives 15, and one of the default height gives 16.
    return rt::truncateToInt32(std::floor(barHeight));
}

void DefaultProgressBarFactory::reflect(rt::ClassBuilder<DefaultProgressBarFactory>& c) {
    using D = DefaultProgressBarFactory;
    // The default of 255 repeats the one in the C++ constructor; the two must stay equal.
    c.name("com.brellwick.quonda.ui.DefaultProgressBarFactory")
        .parent<ProgressBarFactory>()
        .ctor<rt::Dynamic, rt::Dynamic, double>({rt::Dynamic(255)})
        .field("bg", &D::bg)
        .field("progress", &D::progress)
        .field("white", &D::white)
        .method("createBG", &D::createBG)
        .method("createProgress", &D::createProgress)
        .method("setProgress", &D::setProgress)
        .method("setBG", &D::setBG)
        .method("getPercent", &D::getPercent)
        .method("defaultWidth", &D::defaultWidth)
        .method("defaultHeight", &D::defaultHeight)
        .method("textMultiplier", &D::textMultiplier)
        .method("getTextSize", &D::getTextSize)
        .method("getTextOffsetY", &D::getTextOffsetY)
        .method("getFont", &D::getFont);
}

}  // namespace quonda::ui
