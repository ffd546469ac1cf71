/*
 * Fits a fixed design size into whatever pixel size the screen is given, and ties the screen's
 * time in the root container to a global input flag. initScreen and destroyScreen are a pair: the
 * first inserts the screen and sets ADAPTIVE_ONLY from the controls in use, the second takes it
 * out and sets the flag back to true. The controls come from the screen itself or, failing that,
 * from the input hub.
 */
#include "ui/Screen.h"

#include <algorithm>

#include "quonda/controls/AdaptiveControls.h"
#include "quonda/controls/ControlsHandler.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "quonda/display/Rectangle2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"

namespace ui {

namespace {

// The input hub's shared adaptive front, or null before the hub exists.
rt::Dynamic adaptiveControls() {
    const rt::Ref<quonda::controls::ControlsHandler> hub = quonda::controls::ControlsHandler::instance();
    return hub ? rt::Dynamic(hub->get_adaptive()) : rt::Dynamic();
}

}  // namespace

Screen::Screen(rt::Dynamic controls_)
    : ContainerSprite(controls_.asRef<quonda::controls::IControls>(), 0, DESIGN_HEIGHT) {}

// The smaller ratio wins, so the design area fits both ways and the other side gains room. For
// 1640 by 1080 the ratios are 2 and 1.5, s is 1.5 and the logical size is about 1093 by 720.
void Screen::resize(int32_t w, int32_t h) {
    const double s = std::min(w / DESIGN_WIDTH, h / DESIGN_HEIGHT);
    // A window without area keeps the last logical size and shows nothing.
    if (s > 0) setSize(w / s, h / s);
    set_scaleY(s > 0 ? s : 0);
    set_scaleX(s > 0 ? s : 0);
}

void Screen::initScreen(const rt::Dynamic& container) {
    if (auto* root = container.as<quonda::display::DisplayObjectContainer>()) root->addChildAt(this, 0);
    quonda::controls::AdaptiveControls::ADAPTIVE_ONLY = usesAdaptiveControls();
}

void Screen::destroyScreen(const rt::Dynamic& container) {
    auto* root = container.as<quonda::display::DisplayObjectContainer>();
    // The index check lets a screen that was never added, or is already out, pass through; the
    // flag is reset either way.
    if (root && root->getChildIndex(this) >= 0) root->removeChild(this);
    quonda::controls::AdaptiveControls::ADAPTIVE_ONLY = true;
}

bool Screen::usesAdaptiveControls() {
    const rt::Dynamic adaptive = adaptiveControls();
    const rt::Dynamic own = getControls();
    // The null test covers a missing hub, where there are no controls to compare.
    return own.isNull() || own.asObject() == adaptive.asObject();
}

// The hub is asked on each call, so a screen made before the hub existed picks up its controls
// later.
rt::Dynamic Screen::getControls() {
    if (controls) return rt::Dynamic(controls);
    return adaptiveControls();
}

void Screen::reflect(rt::ClassBuilder<Screen>& c) {
    c.name("ui.Screen")
        .parent<quonda::ui::ContainerSprite>()
        .ctor<rt::Dynamic>({rt::Dynamic()})
        .staticFieldReadOnly("VIEW", &Screen::VIEW)
        .staticFieldReadOnly("OVER_VIEW", &Screen::OVER_VIEW)
        .staticFieldReadOnly("UI", &Screen::UI)
        .staticFieldReadOnly("OVER_UI", &Screen::OVER_UI)
        .computedField("sprite", &Screen::node)
        .field("controls", &Screen::controls)
        .property("x", &Screen::get_x, &Screen::set_x)
        .property("y", &Screen::get_y, &Screen::set_y)
        .method("resize", &Screen::resize)
        .method("setSize", &Screen::setSize)
        .method("initScreen", &Screen::initScreen)
        .method("destroyScreen", &Screen::destroyScreen)
        .method("getRootBounds", &Screen::getRootBounds)
        .method("getWidth", &Screen::getWidth)
        .method("getHeight", &Screen::getHeight)
        .method("addDisplay", &Screen::addDisplay, {rt::Dynamic(0), rt::Dynamic(false)})
        .method("getControls", &Screen::getControls)
        .method("closeWindows", &Screen::closeWindows, {rt::Dynamic(), rt::Dynamic(false)});
}

}  // namespace ui
