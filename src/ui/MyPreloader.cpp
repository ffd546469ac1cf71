/*
 * Lays the loading screen out once in fixed frame coordinates and afterwards moves and scales only
 * the whole object. The constructor places the bar, the strip and the text line and asks for the
 * logo, which arrives through setBackground. initScreen and destroyScreen put the screen into a
 * container and take it out again.
 */
#include "ui/MyPreloader.h"

#include <algorithm>

#include "platform/Image.h"
#include "quonda/common/Assets.h"
#include "quonda/common/mutable/Concat2.h"
#include "quonda/common/mutable/Static.h"
#include "quonda/display/BitmapDisplayable.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/display/RectangleDisplayable.h"
#include "quonda/eventscript/EventHandler.h"
#include "quonda/text/MutableTextDisplayable.h"
#include "quonda/ui/ProgressBar.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace ui {

MyPreloader::MyPreloader() {
    // 390 centres the strip below, which is 500 wide: (1280 - 500) / 2. The bar starts at the same
    // left edge, 30 units higher.
    if (progress) {
        progress->set_x(390);
        progress->set_y(640);
    }
    quonda::common::Assets::loadImageCached(rt::String("data/ui/logo.png"),
                                            rt::bindMethod(this, &MyPreloader::setBackground));
    auto text = rt::make<quonda::text::MutableTextDisplayable>(FRAME_WIDTH, false, 1);
    text->setColor(0xFFFFFF);
    text->setSize(20);
    // The literal does not fit a signed 32-bit integer, so it is written unsigned and cast.
    auto strip = rt::make<quonda::display::RectangleDisplayable>(
        int32_t(0x99000000u), rt::make<quonda::display::Rectangle2D>(390, 670, 500, 25).get());
    addChild(rt::make<quonda::display::DisplayObject>(strip.get()).get());
    // Follows what the data loader reads without being asked.
    text->setText(rt::make<quonda::common::mutable_::Concat2>(
        rt::make<quonda::common::mutable_::Static>(rt::Dynamic(rt::String("Loading: "))),
        quonda::eventscript::EventHandler::loadingMod));
    // Added after the strip so that the text is drawn over it, one unit below its top edge.
    auto line = rt::make<quonda::display::DisplayObject>(text.get());
    line->set_y(671);
    addChild(line.get());
}

void MyPreloader::setBackground(const rt::Ref<platform::Image>& image) {
    if (!image) {
        set_displayable(nullptr);
        return;
    }
    const double w = image->get_width(), h = image->get_height();
    // The 100 is in image pixels, so the free part grows with the scale: an image 260 high gives s
    // = 720 / 360 = 2, a logo 520 high and 200 frame units left below it.
    const double s = FRAME_HEIGHT / (h + 100);
    auto logo = rt::make<quonda::display::BitmapDisplayable>(image.get());
    logo->setBounds((FRAME_WIDTH - w * s) / 2, 0, w * s, h * s);
    set_displayable(logo.get());
}

void MyPreloader::resize(int32_t width, int32_t height) {
    // The smaller ratio keeps the whole frame visible. A window of 1920 by 1200 gives min(1.5,
    // 1.67) = 1.5, so x is 0 and y is (1200 - 1080) / 2 = 60.
    const double s = std::min(width / FRAME_WIDTH, height / FRAME_HEIGHT);
    set_x((width - FRAME_WIDTH * s) / 2);
    set_y((height - FRAME_HEIGHT * s) / 2);
    set_scaleX(s);
    set_scaleY(s);
}

void MyPreloader::initScreen(const rt::Dynamic& container) {
    // Index 0 puts the screen behind the children already there; a value that is no container is
    // ignored.
    if (auto* root = container.as<quonda::display::DisplayObjectContainer>()) root->addChildAt(this, 0);
}

void MyPreloader::destroyScreen(const rt::Dynamic& container) {
    auto* root = container.as<quonda::display::DisplayObjectContainer>();
    // The index test makes the call do nothing for a screen that is not in this container.
    if (root && root->getChildIndex(this) >= 0) root->removeChild(this);
}

void MyPreloader::reflect(rt::ClassBuilder<MyPreloader>& c) {
    c.name("ui.MyPreloader")
        .parent<quonda::ui::Preloader>()
        .ctor<>()
        .method("setBackground", &MyPreloader::setBackground)
        .method("resize", &MyPreloader::resize)
        .method("initScreen", &MyPreloader::initScreen)
        .method("destroyScreen", &MyPreloader::destroyScreen);
}

}  // namespace ui
