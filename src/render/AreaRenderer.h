#pragma once

#include "platform/Image.h"
#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace render {

// The deferred renderer of an area. So far only the packing of specular images into
// normal maps that data asks for while it loads.
class AreaRenderer : public rt::RefObj {
    RT_CLASS(AreaRenderer)
public:
    // One record {normal, specular, scale} per normal map packed so far.
    static rt::Ref<rt::ArrayObj>& packed;

    // Packs the specular image with the scale into the normal map, once per normal map:
    // later calls for the same normal map do nothing. The pair is remembered; the GPU pass
    // that combines them belongs to the frame renderer.
    static void packSpecular(const rt::Ref<platform::Image>& normal, const rt::Ref<platform::Image>& specular,
                             double scale);

private:
    AreaRenderer() = default;
};

}  // namespace render
