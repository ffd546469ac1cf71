#pragma once

#include "quonda/display/DisplayObject.h"

namespace platform {
class Image;
}

namespace quonda::display {

class BitmapDisplayable;

// A display node that shows one image through its own BitmapDisplayable.
class Bitmap : public DisplayObject {
    RT_CLASS(Bitmap)
public:
    explicit Bitmap(platform::Image* texture = nullptr, double scale = 1);

    platform::Image* getTexture();
    // The new image at scale 1, whatever scale the node was made with.
    void setTexture(platform::Image* texture);

private:
    // The drawable the constructor made; another one is an invalid cast.
    BitmapDisplayable& bitmap();
};

}  // namespace quonda::display
