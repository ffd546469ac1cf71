#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "ui/CameraScreen.h"

namespace ui {

// One local player's view of the running game: the 3D picture of the player's area seen
// through the player's eyes, the player's HUD in layer 1, windows over it, and the queue of
// blocking events that run one at a time on it (the head running). It follows its object
// from area to area; an area it initialised itself it also destroys.
class GameScreen : public CameraScreen {
    RT_CLASS(GameScreen)
public:
    // The screen of a game without local players has this index.
    static constexpr int32_t NO_PLAYER = 127;

    int32_t playerIndex = 0;
    // The shown world area (the area renderer's), kept in step with __area.
    rt::Dynamic area;
    // The world object whose eyes the camera uses; null for a free camera.
    rt::Dynamic object;
    // The player's HUD, or null.
    rt::Dynamic gui;
    // The vertical eye offset; its magnitude is never below 0.01.
    double offsetZ = 0.01;
    // offsetZ as it was at the last frame drawn without an object.
    double oldOffZ = 0.01;
    // Whether the screen initialised the shown area itself (and so destroys it).
    bool area_init = false;
    bool in_water = false;
    rt::Ref<rt::ArrayObj> blockingEvents = rt::make<rt::ArrayObj>();

    GameScreen(rt::Dynamic area, rt::Dynamic object, rt::Dynamic controls, int32_t playerIndex);

    void initScreen(const rt::Dynamic& container) override;
    void destroyScreen(const rt::Dynamic& container) override;
    void resize(int32_t width, int32_t height) override;

    // The shown world area (the renderer's), or null.
    rt::Dynamic getArea();
    void setArea(const rt::Dynamic& area);
    void setObject(const rt::Dynamic& object);
    void setGUI(const rt::Dynamic& player, const rt::Dynamic& eye);
    // Puts another player into this screen's local-player slot.
    void setPlayer(const rt::Dynamic& player);
    // Listener of the object's "added": swaps in the renderer of the object's new area.
    void area_changed(const rt::Dynamic& event = rt::Dynamic());
    rt::Dynamic getCursor();

    // Appends the event; it starts at once when nothing else is queued.
    void addBlockingEvent(const rt::Dynamic& event);
    // Ends the head event and starts the next; an event that is not the head changes nothing.
    void finishBlockingEvent(const rt::Dynamic& event);
    bool hasBlockingEvent() const { return blockingEvents && blockingEvents->length() > 0; }
    // A magnitude below 0.01 is stored as +0.01; gives the stored value.
    double set_offsetZ(double v);
    // Shakes the camera through n half-waves of the amplitude over the duration in frames,
    // by tweening the view layer, which must be a tweened sprite ("Invalid Cast" otherwise,
    // nothing changed). At the end the offset is back where it was and onComplete runs.
    // With absolute every half-wave goes upwards.
    void shake(double n, double amplitude, double duration, const rt::Dynamic& onComplete = rt::Dynamic(),
               bool absolute = false);

    // Puts the camera on the object's eye; with the offset added to the height when asked.
    void placeEye(bool withOffset);

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

protected:
    // The frame: camera on the eye, the area's 3D picture into the screen's rectangle, the
    // layers under a scissor of it, then the under-water test.
    void drawScreen(platform::Framebuffer* g, quonda::renderer::BlendMode* blend) override;

private:
    void startBlockingEvent(const rt::Dynamic& event);
    // Shows the area through a new renderer (none for a null area).
    void showArea(const rt::Dynamic& area);
    void listenToObject(bool listen);
    void runAreaEvent(const char* name);
    void destroyShownArea();
    void checkWater(bool sawWater);
    rt::Dynamic areaChangedListener;
};

}  // namespace ui
