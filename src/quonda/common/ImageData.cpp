/*
 * Fills an image record through imageLoaded, which hands the image to the inherited complete. With
 * load true the constructor binds it as the callback of Assets::loadImage; with load false nothing
 * is requested and the record stays pending.
 */
#include "quonda/common/ImageData.h"

#include "quonda/common/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"

namespace quonda::common {

ImageData::ImageData(const rt::String& path, bool load) {
    if (load) Assets::loadImage(path, rt::bindMethod(this, &ImageData::imageLoaded));
}

void ImageData::imageLoaded(const rt::Dynamic& image) {
    complete(image);
}

void ImageData::reflect(rt::ClassBuilder<ImageData>& c) {
    c.name("com.brellwick.quonda.common.ImageData")
        .ctor<rt::String, bool>({false})
        .field("image", &ImageData::asset)
        .field("onComplete", &ImageData::onComplete)
        .field("loading", &ImageData::loading)
        .method("addComplete", &ImageData::addComplete)
        .method("imageLoaded", &ImageData::imageLoaded);
}

}  // namespace quonda::common
