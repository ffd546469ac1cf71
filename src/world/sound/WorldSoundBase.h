#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::renderer {
class Point;
}

namespace world {

class Area;

// A sound at a place in an area: at a world object that may move, or at a fixed place. Its
// volume follows the distance to the nearest camera of the screens that show the area:
// full up to 3 x scale, falling off linearly, silent from 13 x scale on.
class WorldSoundBase : public rt::RefObj {
    RT_CLASS(WorldSoundBase)
public:
    rt::Ref<Area> area;  // null once killed
    rt::Dynamic object;  // the carrier: anything with getWorldPosition and inArea
    double scale = 1;    // 0 or less: no attenuation
    double volume = 0;   // smoothed, before the player's settings
    double peak = 0;
    // Scratch output of every carrier position; main thread only.
    static rt::Ref<quonda::renderer::Point>& point;

    WorldSoundBase(const rt::Ref<Area>& area, const rt::Dynamic& object, double peak, double scale = 1);

    // The volume the distance rule gives now.
    double getVol();
    // Releases the area and the carrier; the sound counts as stopped from then on.
    virtual void kill();
    void stop() { kill(); }
    bool isStopped() const { return !area; }

protected:
    // Whether the carrier still belongs to the area.
    bool carrierInArea();
    static void listenUpdate(const rt::Dynamic& listener, bool listen);
};

}  // namespace world
