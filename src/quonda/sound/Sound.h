#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::sound {

// The game's sounds. For now only the volume factor per sound file that data files give
// (a voice's "volume"), which playback multiplies in.
class Sound : public rt::RefObj {
    RT_CLASS(Sound)
public:
    // Path -> volume factor; null until the first setVolume.
    static rt::Dynamic& volumes;

    static void setVolume(const rt::String& path, double volume);
    // 1.0 when the path is null or has no factor.
    static double getVolume(const rt::Dynamic& path);

private:
    Sound() = default;
};

}  // namespace quonda::sound
