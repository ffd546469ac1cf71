#pragma once

#include "world/sound/WorldSoundBase.h"

namespace platform {
class AudioChannel;
}

namespace world {

// A one-shot sound at a place: it measures its volume on the first update after it is made,
// plays once when that is audible, follows the distance while it plays and ends with its
// playback, when it gets too quiet, when its carrier leaves the area or the area ends.
class WorldSound : public WorldSoundBase {
    RT_CLASS(WorldSound)
public:
    rt::Ref<platform::AudioChannel> channel;
    rt::String sound;  // file path without extension

    WorldSound(const rt::Ref<Area>& area, const rt::Dynamic& object, const rt::String& sound, double volume,
               double scale = 1);

    // The first update: starts playback when audible, else ends the sound.
    void check(const rt::Dynamic& event);
    // Playback began (a channel) or failed (null).
    void start(const rt::Dynamic& channel);
    void enter_frame(const rt::Dynamic& event);
    void kill() override;
};

}  // namespace world
