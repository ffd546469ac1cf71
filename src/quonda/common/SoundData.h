#pragma once

#include "quonda/common/AssetRecord.h"

namespace quonda::common {

// The cache record of one sound path (see AssetRecord); the asset is "sound".
class SoundData : public AssetRecord {
    RT_CLASS(SoundData)
public:
    // Starts the uncached load of the path.
    explicit SoundData(const rt::String& path);

    // The completion of the load.
    void soundLoaded(const rt::Dynamic& sound);
};

}  // namespace quonda::common
