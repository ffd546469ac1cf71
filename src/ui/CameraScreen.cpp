/*
 * Keeps a camera and the colour transform of the first child layer in step with three user
 * settings and the screen's shape. initScreen subscribes one listener per setting and applies the
 * current values; later changes arrive through the listeners until destroyScreen unsubscribes them
 * and releases the icons. resize sets the aspect before it updates the field of view, which is
 * computed from it.
 */
#include "ui/CameraScreen.h"

#include <cmath>

#include "quonda/adv/AdvApp.h"
#include "quonda/common/Data.h"
#include "quonda/common/SettingRanges.h"
#include "quonda/common/Settings.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/display/ColorTransform.h"
#include "quonda/display/DisplayObjectContainer.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/Reflect.h"
#include "runtime/Tracer.h"
#include "runtime/Values.h"
#include "ui/ScreenHost.h"

namespace ui {

namespace {

// Null while there is no settings store, so callers test the result before using it.
rt::Ref<quonda::common::Data> setting(const char* key) {
    const rt::Ref<quonda::common::Settings>& store = quonda::adv::AdvApp::settings;
    return store ? store->get(rt::String(key)) : nullptr;
}

// The order must match the listeners array in listenToSettings, which pairs the two by index.
constexpr const char* kSettings[] = {"fov", "brightness", "contrast"};

}  // namespace

CameraScreen::CameraScreen(rt::Dynamic controls_, rt::Dynamic renderer)
    : Screen(std::move(controls_)),
      areaView(renderer.asRef<render::AreaRenderer>()),
      camera(rt::make<quonda::renderer::Camera>()),
      bounds(rt::make<quonda::display::Rectangle>(rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0))) {
    // Bound once and kept, so that removing a listener passes the same value that was added.
    fovListener = rt::bindMethod(this, &CameraScreen::onFov);
    brightnessListener = rt::bindMethod(this, &CameraScreen::onBrightness);
    contrastListener = rt::bindMethod(this, &CameraScreen::onContrast);
}

void CameraScreen::render(platform::Framebuffer* g, quonda::renderer::BlendMode* blend) {
    // Written as a negated comparison so that a NaN alpha also skips the drawing.
    if (!visible || !(colour().alpha > 0)) return;
    drawScreen(g, blend);
}

void CameraScreen::drawScreen(platform::Framebuffer* g, quonda::renderer::BlendMode* blend) {
    renderChildren(g, blend);
}

double CameraScreen::floatSetting(const char* key, double fallback) {
    const rt::Ref<quonda::common::Data> d = setting(key);
    // The fallback covers a missing setting, one not stored as a Float and one without a numeric
    // value; it is returned as given, without clamping.
    if (!d || !d->isFloat()) return fallback;
    const rt::Dynamic v = d->getFloat();
    // The file may hold any number: the view takes it inside the options' range.
    return v.isNumber() ? quonda::common::SettingRanges::clamp(key, rt::toNumber(v)) : fallback;
}

quonda::display::DisplayObject* CameraScreen::viewLayer() const {
    return numChildren() > 0 ? getChildAt(0).get() : nullptr;
}

void CameraScreen::resize(int32_t w, int32_t h) {
    Screen::resize(w, h);
    // A height of 0 would divide by zero, so the camera then keeps its former aspect. The cast
    // avoids integer division: 1920 by 1080 gives about 1.78, not 1.
    if (camera && h > 0) camera->set_aspect(double(w) / h);
    updateFOV();
    if (!bounds) bounds = rt::make<quonda::display::Rectangle>();
    // Adding 0.5 before floor rounds the position to the nearest pixel, halves upward: 10.5
    // becomes 11.
    bounds->set(rt::Dynamic(rt::doubleToInt(std::floor(get_x() + 0.5))),
                rt::Dynamic(rt::doubleToInt(std::floor(get_y() + 0.5))), rt::Dynamic(w), rt::Dynamic(h));
}

void CameraScreen::initScreen(const rt::Dynamic& container) {
    Screen::initScreen(container);
    listenToSettings(true);
    updateFOV();
    updateBrightness();
    updateContrast();
    // Saturation has no setting here, so it is fixed once and no listener touches it.
    if (auto* view = viewLayer(); view && view->colorTransform) view->colorTransform->set_saturation(20);
}

void CameraScreen::destroyScreen(const rt::Dynamic& container) {
    Screen::destroyScreen(container);
    listenToSettings(false);
    if (!icons) icons = rt::make<rt::ArrayObj>();
    // The loop runs over a copy, so it does not depend on what happens to the list during the
    // calls; the list itself is emptied afterwards.
    const std::vector<rt::Dynamic> held = icons->items;
    for (const rt::Dynamic& image : held) ScreenHost::removeIcon(image.asRef<platform::Image>());
    icons->items.clear();
}

void CameraScreen::listenToSettings(bool listen) {
    const rt::Dynamic* listeners[] = {&fovListener, &brightnessListener, &contrastListener};
    for (size_t i = 0; i < 3; ++i) {
        const rt::Ref<quonda::common::Data> d = setting(kSettings[i]);
        if (!d) continue;
        if (listen)
            d->addEventListener(quonda::common::mutable_::Mutable::UPDATED, *listeners[i]);
        else
            d->removeEventListener(quonda::common::mutable_::Mutable::UPDATED, *listeners[i]);
    }
}

void CameraScreen::showPhysics(bool show) {
    if (areaView) areaView->showPhysics = show;
}

rt::Dynamic CameraScreen::makeIcon(int32_t width, int32_t height) {
    const rt::Dynamic image(ScreenHost::makeIcon(width, height));
    if (!icons) icons = rt::make<rt::ArrayObj>();
    // A null image is returned to the caller but not recorded, so the list holds only images to
    // release.
    if (!image.isNull()) icons->items.push_back(image);
    return image;
}

bool CameraScreen::removeIcon(const rt::Dynamic& image) {
    if (!icons) icons = rt::make<rt::ArrayObj>();
    auto& items = icons->items;
    for (auto it = items.begin(); it != items.end(); ++it)
        if (it->asObject() == image.asObject()) {
            items.erase(it);
            break;
        }
    return ScreenHost::removeIcon(image.asRef<platform::Image>());
}

void CameraScreen::updateFOV() {
    if (!camera) return;
    // The setting holds for a 16:9 screen and grows with the square root of the aspect. At 16:9
    // the default 95 stays 95; at an aspect of 4 the factor is 1.5, giving 142.5; at 64:9 it is 2,
    // and 190 is cut to 150.
    double fov = floatSetting("fov", DEFAULT_FOV) * std::sqrt(camera->aspect * 9.0 / 16.0);
    // NaN, as from the root of a negative aspect, fails every comparison and needs its own test.
    if (fov >= MAX_FOV || std::isnan(fov)) fov = MAX_FOV;
    camera->set_fov(fov);
}

void CameraScreen::updateBrightness() {
    if (auto* view = viewLayer(); view && view->colorTransform)
        view->colorTransform->set_brightness(floatSetting("brightness", DEFAULT_BRIGHTNESS));
}

void CameraScreen::updateContrast() {
    if (auto* view = viewLayer(); view && view->colorTransform)
        view->colorTransform->set_contrast(floatSetting("contrast", DEFAULT_CONTRAST));
}

void CameraScreen::traverse(rt::Tracer& t) {
    // The three listeners are private and absent from reflect, so they are reported by hand.
    // clearReferences drops the same three; a further listener field belongs in both.
    t(fovListener);
    t(brightnessListener);
    t(contrastListener);
    Screen::traverse(t);
}

void CameraScreen::clearReferences() {
    fovListener = brightnessListener = contrastListener = rt::Dynamic();
    Screen::clearReferences();
}

void CameraScreen::reflect(rt::ClassBuilder<CameraScreen>& c) {
    c.name("ui.CameraScreen")
        .parent<Screen>()
        .ctor<rt::Dynamic, rt::Dynamic>()
        .field("__area", &CameraScreen::areaView)
        .field("camera", &CameraScreen::camera)
        .field("params", &CameraScreen::params)
        .field("bounds", &CameraScreen::bounds)
        .field("icons", &CameraScreen::icons)
        .method("showPhysics", &CameraScreen::showPhysics)
        .method("makeIcon", &CameraScreen::makeIcon)
        .method("removeIcon", &CameraScreen::removeIcon)
        .method("updateFOV", &CameraScreen::updateFOV)
        .method("updateBrightness", &CameraScreen::updateBrightness)
        .method("updateContrast", &CameraScreen::updateContrast);
}

}  // namespace ui
