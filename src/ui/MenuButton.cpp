/*
 * Animates a text button: it starts invisible, waits out its delay, then grows and fades in, and
 * later swells under the pointer. The constructor starts a tween that ends in show(), and show()
 * and onHover() both steer the scale, so show() checks the hover state before it picks its target.
 */
#include "ui/MenuButton.h"

#include "quonda/common/Bounds2D.h"
#include "quonda/common/Lang.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/data/ModHandler.h"
#include "quonda/display/Transform.h"
#include "quonda/lerp/keyframe/AlphaKeyframe.h"
#include "quonda/lerp/keyframe/ScaleKeyframe.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace ui {

namespace {

rt::Ref<quonda::common::mutable_::Mutable> label(const rt::String& name) {
    // The null default makes a missing title text recognisable; only then is the "common" text
    // looked up.
    rt::Dynamic text = quonda::common::Lang::getTextFromTitle(name, rt::Dynamic());
    if (text.isNull()) text = quonda::common::Lang::getText(rt::String("common"), name);
    return text.asRef<quonda::common::mutable_::Mutable>();
}

}  // namespace

MenuButton::MenuButton(const quonda::display::InterfaceRef<quonda::ui::ItemHandler>& handler, const rt::String& name,
                       double x, double y, double width, double delay)
    : StringButton(handler, label(name), name, x, y, width,
                   quonda::ui::StringButton::skinHeight(quonda::data::ModHandler::getButtonUI(rt::String("default"))),
                   quonda::data::ModHandler::getButtonUI(rt::String("default"))) {
    set_alpha(0);
    // A tween from alpha 0 to 0 serves as a timer: nothing changes on screen, and show() runs when
    // the delay is over.
    lerp(rt::make<quonda::lerp::keyframe::AlphaKeyframe>(0), delay, rt::bindMethod(this, &MenuButton::show));
}

void MenuButton::show() {
    // The pivot moves once only. A button of 200 x 60 at (10, 630) gets its centre at (100, 30)
    // and moves to (110, 660); repeating that would push it further with every call.
    if (!shown && bounds) {
        shown = true;
        const double cx = (bounds->max_x - bounds->min_x) * 0.5, cy = (bounds->max_y - bounds->min_y) * 0.5;
        transform->set_center_x(cx);
        transform->set_center_y(cy);
        set_x(get_x() + cx);
        set_y(get_y() + cy);
    }
    set_scaleY(0.5);
    set_scaleX(0.5);
    lerp(rt::make<quonda::lerp::keyframe::AlphaKeyframe>(1), 20);
    // A button that is already hovered when it appears grows straight to 1.125, since otherwise
    // the entrance would settle it at normal size.
    const double to = hover && hover->visible ? HOVER_SCALE : 1.0;
    lerp(rt::make<quonda::lerp::keyframe::ScaleKeyframe>(to, to), 20);
}

// The base handles the hover first; the scale then follows over 10 frames, half the time of the
// entrance.
void MenuButton::onHover(bool over, bool fromPointer) {
    StringButton::onHover(over, fromPointer);
    const double to = over ? HOVER_SCALE : 1.0;
    lerp(rt::make<quonda::lerp::keyframe::ScaleKeyframe>(to, to), 10);
}

void MenuButton::reflect(rt::ClassBuilder<MenuButton>& c) {
    c.name("ui.MenuButton")
        .parent<quonda::ui::StringButton>()
        .method("show", &MenuButton::show)
        .method("onHover", &MenuButton::onHover);
}

}  // namespace ui
