#pragma once

#include "quonda/common/AssetRecord.h"

namespace quonda::common {

// The cache record of one keyboard path (see AssetRecord); the asset is "keyboard".
class KeyboardData : public AssetRecord {
    RT_CLASS(KeyboardData)
public:
    // Starts the uncached load of the path.
    explicit KeyboardData(const rt::String& path);

    // The completion of the load.
    void keyboardLoaded(const rt::Dynamic& keyboard);
};

}  // namespace quonda::common
