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

    GameScreen(rt::Dynamic area, rt::Dynamic player, rt::Dynamic controls, int32_t playerIndex);

    rt::Dynamic getArea() { return area; }
    void setPlayer(const rt::Dynamic& player) { object = player; }
    // Appends the event; it starts at once when nothing else is queued.
    void addBlockingEvent(const rt::Dynamic& event);
    // Ends the head event and starts the next; an event that is not the head changes nothing.
    void finishBlockingEvent(const rt::Dynamic& event);
    bool hasBlockingEvent() const { return __blockingEvents->length() > 0; }

private:
    void startBlockingEvent(const rt::Dynamic& event);
};

}  // namespace ui
