#pragma once

#include "quonda/common/AssetRecord.h"

namespace quonda::common {

// The cache record of one image path (see AssetRecord); the asset is "image".
class ImageData : public AssetRecord {
    RT_CLASS(ImageData)
public:
    // Starts the uncached load only when load is true; otherwise the record waits until some
    // caller calls imageLoaded.
    ImageData(const rt::String& path, bool load);

    // The completion of the load.
    void imageLoaded(const rt::Dynamic& image);
};

}  // namespace quonda::common
