/*
 * Puts a tile icon beside a value-bound progress bar and blinks it while the fraction last given
 * to setProgress is a quarter or less. setProgress only starts or clears the countdown in
 * flashing; handle_frame spends it by the frame step and flips the icon's alpha. The frame
 * listener exists between init and destroy, so a countdown started earlier waits for init.
 */
#include "ui/IconProgressBar.h"

#include "quonda/app/Application.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/ScissorSprite.h"
#include "quonda/event/Event.h"
#include "quonda/event/FloatEvent.h"
#include "quonda/lerp/AnimatedObject.h"
#include "quonda/lerp/LerpSprite.h"
#include "quonda/tile/Tile.h"
#include "quonda/ui/ProgressBarFactory.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"

namespace ui {

using quonda::common::mutable_::Mutable;

IconProgressBar::IconProgressBar(const rt::Ref<quonda::tile::Tile>& tile, double width, double height,
                                 const rt::Dynamic& ui_, int32_t color, const rt::Ref<Mutable>& value,
                                 const rt::Ref<Mutable>& max, bool showText, bool background, int32_t hide,
                                 const rt::Ref<Mutable>& min)
    : MutableProgressBar(width, height, ui_, color, value, max, showText, background, hide, min) {
    rt::checkNotNull(tile.get());
    const rt::Dynamic drawable = tile->createDisplay();
    icon = rt::make<quonda::display::DisplayObject>(drawable.as<quonda::display::Displayable>());
    if (ui) ui->setBG(rt::Dynamic(icon), color);
    icon->set_x(width + 4);
    // Centres the tile on the bar's height: a bar 20 high with a tile 32 high gives y = -6.
    icon->set_y((height - tile->getHeight()) * 0.5);
    addChild(icon.get());
}

void IconProgressBar::setProgress(double fraction, int32_t frames, const rt::Dynamic& onComplete) {
    MutableProgressBar::setProgress(fraction, frames, onComplete);
    // A countdown already running is left alone, so repeated low values do not keep restarting the
    // blink and hold the icon at one alpha.
    if (fraction > 0.25)
        flashing = 0;
    else if (flashing == 0)
        flashing = FLASH_CT;
}

void IconProgressBar::init(quonda::event::Event* e) {
    rt::Ref<IconProgressBar> keep(this);
    MutableProgressBar::init(e);
    rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance();
    rt::checkNotNull(app.get())->addEventListener(quonda::event::Event::enterFrameType(),
                                                  rt::bindMethod(this, &IconProgressBar::handle_frame));
}

void IconProgressBar::destroy(quonda::event::Event* e) {
    rt::Ref<IconProgressBar> keep(this);
    MutableProgressBar::destroy(e);
    if (rt::Ref<quonda::app::Application> app = quonda::app::Application::getInstance())
        app->removeEventListener(quonda::event::Event::enterFrameType(),
                                 rt::bindMethod(this, &IconProgressBar::handle_frame));
}

void IconProgressBar::handle_frame(quonda::event::Event* e) {
    if (!icon) return;
    if (flashing > 0) {
        // An event that is no FloatEvent counts as a step of 0 and leaves the countdown where it
        // is.
        auto* fe = dynamic_cast<quonda::event::FloatEvent*>(e);
        flashing -= fe ? fe->value : 0.0;
        // The overshoot is dropped: 2 left and a step of 5 gives -3, which becomes a full 30
        // again.
        if (flashing <= 0) {
            flashing = FLASH_CT;
            // 0.25 is exact in binary floating point, so comparing for equality is reliable here.
            icon->set_alpha(icon->get_alpha() == ALPHA ? 1.0 : ALPHA);
        }
    } else {
        // Brings the icon back to full alpha when the bar rises above a quarter during a dim
        // phase.
        icon->set_alpha(1);
    }
}

void IconProgressBar::reflect(rt::ClassBuilder<IconProgressBar>& c) {
    using B = IconProgressBar;
    // The three defaults belong to the last constructor arguments: background, hide and min.
    c.name("ui.IconProgressBar")
        .parent<quonda::ui::MutableProgressBar>()
        .ctor<rt::Ref<quonda::tile::Tile>, double, double, rt::Dynamic, int32_t, rt::Ref<Mutable>, rt::Ref<Mutable>,
              bool, bool, int32_t, rt::Ref<Mutable>>({rt::Dynamic(true), rt::Dynamic(-1), rt::Dynamic()})
        .staticFieldReadOnly("FLASH_CT", &FLASH_CT)
        .staticFieldReadOnly("ALPHA", &ALPHA)
        .field("icon", &B::icon)
        .field("flashing", &B::flashing)
        .method("init", &B::init)
        .method("destroy", &B::destroy)
        .method("handle_frame", &B::handle_frame)
        .method("setProgress", &B::setProgress, {rt::Dynamic(0), rt::Dynamic()});
}

}  // namespace ui
