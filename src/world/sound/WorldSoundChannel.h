#pragma once

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/StringMap.h"

namespace platform {
class AudioChannel;
}

namespace world {

class WorldSoundLoop;

// The one looping playback shared by every loop of a sound file, at the volume of the
// loudest of them. It exists while it has loops.
class WorldSoundChannel : public rt::RefObj {
    RT_CLASS(WorldSoundChannel)
public:
    rt::Ref<platform::AudioChannel> channel;  // the looping playback, when one runs
    rt::Ref<rt::ArrayObj> loops;              // in order of joining
    rt::String sound;
    bool waitForSFX = false;  // a play request is out
    // The channel of each sound path.
    static rt::Ref<rt::StringMap>& channels;
    // Scratch list of the loops to kill at the end of one update; main thread only.
    static rt::Ref<rt::ArrayObj>& kill;

    explicit WorldSoundChannel(const rt::String& sound);

    // The channel of the path (made on first use) with the loop appended.
    static rt::Ref<WorldSoundChannel> add(const rt::String& sound, const rt::Ref<WorldSoundLoop>& loop);
    // Takes the loop out; the last one leaving ends the channel.
    void remove(const rt::Ref<WorldSoundLoop>& loop);
    void start(const rt::Dynamic& channel);
    void enter_frame(const rt::Dynamic& event);
};

}  // namespace world
