#pragma once

#include "quonda/common/AssetRecord.h"

namespace quonda::common {

// The cache record of one font path (see AssetRecord); the asset is "font".
class FontData : public AssetRecord {
    RT_CLASS(FontData)
public:
    // Starts the uncached load of the path.
    explicit FontData(const rt::String& path);

    // The completion of the load.
    void fontLoaded(const rt::Dynamic& font);
};

}  // namespace quonda::common
