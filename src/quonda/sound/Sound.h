#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Xml;
}

namespace quonda::sound {

// The game's sounds. For now: the volume factor per sound file that data files give (a
// voice's "volume"), which playback multiplies in, and the sound definitions and named
// volumes that data files declare. Playback comes with the sound manager; a definition's
// file is loaded when first played, not when declared.
class Sound : public rt::RefObj {
    RT_CLASS(Sound)
public:
    // The definition: its resolved file and the number of variants.
    rt::String path;
    int32_t count = 1;

    Sound(rt::String path, int32_t count);

    // Id -> Sound, and name -> volume factor; null until the first declaration.
    static rt::Dynamic& sound;
    static rt::Dynamic& sound_volume;

    // A "sound" element: under its "id", the sound named by "equals", or a new one whose file
    // is "path" (the id when absent) resolved against the folder, with "count" variants.
    static void load(const rt::Ref<platform::Xml>& element, const rt::String& folder);
    // A "volume" element: value / 100 under its name, when both are given.
    static void loadVolume(const rt::Ref<platform::Xml>& element);
    // Path -> volume factor; null until the first setVolume.
    static rt::Dynamic& volumes;

    static void setVolume(const rt::String& path, double volume);
    // 1.0 when the path is null or has no factor.
    static double getVolume(const rt::Dynamic& path);
};

}  // namespace quonda::sound
