#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "ui/CameraScreen.h"

namespace ui {

// One local player's screen: the area it shows, the player it follows, the player's
// controls and its place among the local players, and the queue of blocking events that
// run one at a time on it (the head running).
class GameScreen : public CameraScreen {
    RT_CLASS(GameScreen)
public:
    // The screen of a game without local players has this index.
    static constexpr int32_t NO_PLAYER = 127;

    rt::Dynamic area;
    rt::Dynamic object;
    int32_t playerIndex = 0;
    // The player's HUD; comes with the HUD.
    rt::Dynamic gui;
    rt::Ref<rt::ArrayObj> __blockingEvents = rt::make<rt::ArrayObj>();
    // The vertical offset of the player's camera.
    double offsetZ = 0;

    GameScreen(rt::Dynamic area, rt::Dynamic player, rt::Dynamic controls, int32_t playerIndex);
    ~GameScreen() override;

    rt::Dynamic getArea() { return area; }
    void setPlayer(const rt::Dynamic& player) { object = player; }
    // Appends the event; it starts at once when nothing else is queued.
    void addBlockingEvent(const rt::Dynamic& event);
    // Ends the head event and starts the next; an event that is not the head changes nothing.
    void finishBlockingEvent(const rt::Dynamic& event);
    bool hasBlockingEvent() const { return __blockingEvents->length() > 0; }
    // A magnitude below 0.01 is stored as 0.01; gives the stored value.
    double set_offsetZ(double v);
    // Shakes the camera through n half-waves of the amplitude over the duration in frames,
    // by tweening the screen's first display child, which must be a tweened sprite
    // ("Invalid Cast" otherwise, nothing changed). At the end the offset is back where it
    // was and onComplete runs. With absolute the camera moves to one side only.
    void shake(double n, double amplitude, double duration, const rt::Dynamic& onComplete = rt::Dynamic(),
               bool absolute = false);

private:
    void startBlockingEvent(const rt::Dynamic& event);
};

}  // namespace ui
