#include "ui/Screen.h"

#include "quonda/adv/Services.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/Rectangle2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace ui {

Screen::Screen() : sprite(rt::make<quonda::display::DisplayObjectContainer>()) {}

void Screen::resize(int32_t w, int32_t h) {
    width = w;
    height = h;
}

void Screen::initScreen(const rt::Dynamic& container) {
    if (auto* root = container.as<quonda::display::DisplayObjectContainer>()) root->addChild(sprite.get());
}

void Screen::destroyScreen(const rt::Dynamic& container) {
    auto* root = container.as<quonda::display::DisplayObjectContainer>();
    if (root && root->getChildIndex(sprite.get()) >= 0) root->removeChild(sprite.get());
}

void Screen::getRootBounds(quonda::display::Rectangle2D* bounds) {
    rt::checkNotNull(bounds);
    bounds->x = -1.0;
    bounds->y = -1.0;
    bounds->width = 2.0;
    bounds->height = 2.0;
}

void Screen::addDisplay(const rt::Dynamic& display, int32_t, bool atBottom) {
    auto* object = display.as<quonda::display::DisplayObject>();
    if (!object) rt::invalidCast();
    if (atBottom)
        sprite->addChildAt(object, 0);
    else
        sprite->addChild(object);
}

rt::Dynamic Screen::getControls() {
    if (!controls.isNull()) return controls;
    const rt::Dynamic hub =
        quonda::adv::Services::readStatic("com.brellwick.quonda.controls.ControlsHandler", "instance");
    return hub.isNull() ? rt::Dynamic() : rt::callMethod(hub, "get_adaptive", {});
}

void Screen::closeWindows(const rt::Dynamic& callback, bool) {
    if (!callback.isNull()) rt::call(callback, rt::Args());
}

void Screen::reflect(rt::ClassBuilder<Screen>& c) {
    c.name("ui.Screen")
        .parent<quonda::ui::Container>()
        .field("sprite", &Screen::sprite)
        .field("controls", &Screen::controls)
        .method("resize", &Screen::resize)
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
