#pragma once

#include "world/sound/WorldSoundBase.h"

namespace world {

class WorldSoundChannel;

// A looping sound at a place. It joins the shared channel of its file, fades in, and keeps
// its place until it is killed, its carrier leaves the area or the area ends; distance alone
// only silences it.
class WorldSoundLoop : public WorldSoundBase {
    RT_CLASS(WorldSoundLoop)
public:
    rt::Ref<WorldSoundChannel> channel;  // null once killed

    WorldSoundLoop(const rt::Ref<Area>& area, const rt::Dynamic& object, const rt::String& sound, double volume,
                   double scale = 1);

    // The smoothed volume after one more update; -1 when the loop must go.
    double updateVolume();
    void kill() override;
};

}  // namespace world
