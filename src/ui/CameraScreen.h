#pragma once

#include <cstdint>

#include "quonda/display/DisplayObject.h"
#include "quonda/display/Rectangle.h"
#include "quonda/renderer/Camera.h"
#include "render/AreaRenderer.h"
#include "runtime/AnonObj.h"
#include "ui/Screen.h"

namespace platform {
class Framebuffer;
}
namespace quonda::renderer {
class BlendMode;
}

namespace ui {

// A screen that shows an area through a camera: a player's game screen or a menu over its
// background area. It keeps the camera's aspect and field of view in step with its shape
// and the "fov" setting, grades the view layer's colours from "brightness" and "contrast",
// keeps its pixel rectangle for scissoring, and owns the icon images made for it. Drawing
// the 3D view is left to the subclasses.
class CameraScreen : public Screen {
    RT_CLASS(CameraScreen)
public:
    static constexpr double DEFAULT_FOV = 95;
    static constexpr double DEFAULT_BRIGHTNESS = 10;
    static constexpr double DEFAULT_CONTRAST = 10;
    static constexpr double MAX_FOV = 150;

    // The area renderer of the shown area, or null (scripts know it as "__area").
    rt::Ref<render::AreaRenderer> areaView;
    rt::Ref<quonda::renderer::Camera> camera;
    // Free for scripts; the screen never reads it.
    rt::Ref<rt::AnonObj> params = rt::make<rt::AnonObj>();
    // The screen's rectangle in window pixels; empty until the first resize.
    rt::Ref<quonda::display::Rectangle> bounds;
    // Icon images made through makeIcon, released by destroyScreen.
    rt::Ref<rt::ArrayObj> icons = rt::make<rt::ArrayObj>();

    CameraScreen(rt::Dynamic controls, rt::Dynamic renderer);

    // The frame's drawing of the screen, unless it is hidden or fully transparent.
    void render(platform::Framebuffer* g, quonda::renderer::BlendMode* blend) override;

    void resize(int32_t width, int32_t height) override;
    void initScreen(const rt::Dynamic& container) override;
    void destroyScreen(const rt::Dynamic& container) override;

    void showPhysics(bool show);
    rt::Dynamic makeIcon(int32_t width, int32_t height);
    bool removeIcon(const rt::Dynamic& image);
    void updateFOV();
    void updateBrightness();
    void updateContrast();

    // Child 0 of the screen: the layer whose colour transform grades the 3D picture.
    quonda::display::DisplayObject* viewLayer() const;

    // A setting's value when it is stored as a Float, else the default.
    static double floatSetting(const char* key, double fallback);

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

protected:
    // What the frame draws of a shown screen: here only its layers.
    virtual void drawScreen(platform::Framebuffer* g, quonda::renderer::BlendMode* blend);

private:
    void listenToSettings(bool listen);
    void onFov(const rt::Dynamic&) { updateFOV(); }
    void onBrightness(const rt::Dynamic&) { updateBrightness(); }
    void onContrast(const rt::Dynamic&) { updateContrast(); }
    rt::Dynamic fovListener, brightnessListener, contrastListener;
};

}  // namespace ui
