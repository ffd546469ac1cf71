#pragma once

#include <cstdint>

#include "platform/AudioChannel.h"
#include "platform/Sound.h"

namespace platform {

// The audio output: starts sounds on mixing channels. The output device (SDL's audio, on a
// thread of its own) opens on the first start. Where no device can be opened the channels
// still play, silently, by the platform clock, so that sounds end as they would be heard.
// With the device switched off (tests) they advance only through mix. Calls belong to the
// main thread.
class Audio1 {
public:
    Audio1() = delete;

    // A decoded sound on a free mixing channel, or null when none is free (or no sound). A
    // sound not decoded yet is decoded first, in full.
    static rt::Ref<AudioChannel> play(const rt::Ref<Sound>& sound, bool loop);
    // Music on a free stream channel, or null when none is free (or no sound): a compressed
    // sound is decoded while it plays, a little ahead of the output and never in full. Data
    // that cannot be read on ends the channel (it reports finished), looping or not.
    static rt::Ref<AudioChannel> stream(const rt::Ref<Sound>& sound, bool loop);

    // Starts made while a batch is open begin together, on one output sample, when its
    // outermost end comes: the parts of one music stay in step.
    static void beginStarts();
    static void endStarts();
    // A batch open for the life of the object, closed also when a start throws.
    class StartBatch {
    public:
        StartBatch() { beginStarts(); }
        ~StartBatch() { endStarts(); }
        StartBatch(const StartBatch&) = delete;
        StartBatch& operator=(const StartBatch&) = delete;
    };

    // Mixes frames of stereo output (what the device asks for); tests drive it by hand.
    static void mix(float* out, int32_t frames);
    // Without a device the output is mixed only by mix (tests); on by default. Switching it
    // off also forgets a device that would not open, so the next start tries again.
    static void setDeviceEnabled(bool enabled);
    // Whether the sound driver's own messages reach the standard error (off by default: a
    // machine without a sound card prints a screenful); set before the first start.
    static void showDriverMessages(bool shown);
    // Ends every channel.
    static void stopAll();
    // Channels that have not finished.
    static int32_t playing();
    // Without a device: moves the channels on to the platform clock.
    static void keepTime();
};

}  // namespace platform
