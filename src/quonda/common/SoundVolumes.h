#pragma once

#include "runtime/Dynamic.h"
#include "runtime/String.h"

namespace quonda::common {

// The volume of each sound by the id playback asks with, set by the sound definitions and
// by the voices of language files, read when a sound plays. Kept here, below the sound
// library, so that a language file sets its voices' volumes; scripts see the table as the
// sound definitions' "sound_volume".
class SoundVolumes {
public:
    SoundVolumes() = delete;

    // A string map of id -> volume, or anything else (null) until the first volume is set.
    static rt::Dynamic& table();
    static void set(const rt::String& id, double volume);
    // 1 for an id without a volume, or a null id.
    static double get(const rt::Dynamic& id);
};

}  // namespace quonda::common
