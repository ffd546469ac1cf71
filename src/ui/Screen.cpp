#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

#include "platform/Window.h"
#include "quonda/adv/Services.h"
#include "quonda/controls/AdaptiveControls.h"
#include "quonda/display/DisplayObject.h"
#include "quonda/display/Rectangle2D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"
#include "runtime/Tracer.h"

namespace ui {

Screen::Screen(rt::Dynamic controls_)
    : sprite(rt::make<quonda::display::DisplayObjectContainer>()), controls(std::move(controls_)) {}

void Screen::resize(int32_t w, int32_t h) {
    const double s = std::min(w / DESIGN_WIDTH, h / DESIGN_HEIGHT);
    // A window without area keeps the last logical size and shows nothing.
    if (s > 0) setSize(w / s, h / s);
    sprite->set_scaleY(s > 0 ? s : 0);
    sprite->set_scaleX(s > 0 ? s : 0);
}

void Screen::setSize(double w, double h) {
    width = w;
    height = h;
}

void Screen::initScreen(const rt::Dynamic& container) {
    if (auto* root = container.as<quonda::display::DisplayObjectContainer>()) root->addChildAt(sprite.get(), 0);
    quonda::controls::AdaptiveControls::ADAPTIVE_ONLY = usesAdaptiveControls();
}

void Screen::destroyScreen(const rt::Dynamic& container) {
    auto* root = container.as<quonda::display::DisplayObjectContainer>();
    if (root && root->getChildIndex(sprite.get()) >= 0) root->removeChild(sprite.get());
    quonda::controls::AdaptiveControls::ADAPTIVE_ONLY = true;
}

bool Screen::usesAdaptiveControls() {
    const rt::Dynamic hub =
        quonda::adv::Services::readStatic("com.brellwick.quonda.controls.ControlsHandler", "instance");
    const rt::Dynamic adaptive = hub.isNull() ? rt::Dynamic() : rt::callMethod(hub, "get_adaptive", {});
    const rt::Dynamic own = getControls();
    return own.isNull() || own.asObject() == adaptive.asObject();
}

double Screen::get_x() const {
    return sprite->get_x();
}
double Screen::set_x(double v) {
    return sprite->set_x(v);
}
double Screen::get_y() const {
    return sprite->get_y();
}
double Screen::set_y(double v) {
    return sprite->set_y(v);
}
double Screen::get_scaleX() const {
    return sprite->get_scaleX();
}
double Screen::get_scaleY() const {
    return sprite->get_scaleY();
}

// The region in the window's -1 .. 1 space; the whole window when its size is unknown.
void Screen::getRootBounds(quonda::display::Rectangle2D* bounds) {
    rt::checkNotNull(bounds);
    platform::Window* window = platform::Window::get(0);
    const double ww = window ? window->get_width() : 0, wh = window ? window->get_height() : 0;
    if (ww <= 0 || wh <= 0) {
        bounds->x = -1.0;
        bounds->y = -1.0;
        bounds->width = 2.0;
        bounds->height = 2.0;
        return;
    }
    bounds->x = get_x() / ww * 2 - 1;
    bounds->y = get_y() / wh * 2 - 1;
    bounds->width = width * get_scaleX() / ww * 2;
    bounds->height = height * get_scaleY() / wh * 2;
}

quonda::display::DisplayObjectContainer* Screen::layer(int32_t index) {
    if (!__layers) __layers = rt::make<rt::ArrayObj>();
    auto& layers = __layers->items;
    if (layers.size() <= size_t(index)) layers.resize(size_t(index) + 1);
    for (int32_t i = 0; i <= index; ++i) {
        if (layers[size_t(i)].as<quonda::display::DisplayObjectContainer>()) continue;
        auto made = rt::make<quonda::display::DisplayObjectContainer>();
        // Above the layers below it (and whatever the screen put first), under the ones above.
        int32_t at = sprite->numChildren();
        for (size_t j = size_t(i) + 1; j < layers.size(); ++j) {
            auto* above = layers[j].as<quonda::display::DisplayObjectContainer>();
            const int32_t k = above ? sprite->getChildIndex(above) : -1;
            if (k >= 0) {
                at = k;
                break;
            }
        }
        sprite->addChildAt(made.get(), at);
        layers[size_t(i)] = rt::Dynamic(made);
    }
    return layers[size_t(index)].as<quonda::display::DisplayObjectContainer>();
}

void Screen::addDisplay(const rt::Dynamic& display, int32_t index, bool atBottom) {
    auto* object = display.as<quonda::display::DisplayObject>();
    if (!object) rt::invalidCast();
    if (index < 0 || index > MAX_LAYER) rt::throwError("Layer out of range: " + std::to_string(index));
    auto* target = layer(index);
    if (atBottom)
        target->addChildAt(object, 0);
    else
        target->addChild(object);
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

void Screen::traverse(rt::Tracer& t) {
    if (__layers) t(rt::Dynamic(__layers));
    Container::traverse(t);
}

void Screen::clearReferences() {
    __layers = nullptr;
    Container::clearReferences();
}

void Screen::reflect(rt::ClassBuilder<Screen>& c) {
    c.name("ui.Screen")
        .parent<quonda::ui::Container>()
        .ctor<rt::Dynamic>({rt::Dynamic()})
        .staticFieldReadOnly("VIEW", &Screen::VIEW)
        .staticFieldReadOnly("OVER_VIEW", &Screen::OVER_VIEW)
        .staticFieldReadOnly("UI", &Screen::UI)
        .staticFieldReadOnly("OVER_UI", &Screen::OVER_UI)
        .fieldReadOnly("sprite", &Screen::sprite)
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
