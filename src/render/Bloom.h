#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"

namespace platform {
class Image;
namespace math {
class FastMatrix3;
}
}  // namespace platform

namespace quonda::display {
class ColorTransform;
}

namespace quonda::renderer {
class ColorMatrix;
namespace shader {
class Shader;
}
}  // namespace quonda::renderer

namespace render {

// The glow around the bright parts of a lit frame: a darkening, contrast-raising copy at
// most 512 pixels a side, blurred by a separable 9-tap Gaussian and added back scaled by
// the strength. All state is shared by every view.
class Bloom : public rt::RefObj {
    RT_CLASS(Bloom)
public:
    static rt::Ref<quonda::display::ColorTransform> transform;  // the bright pass, "bloom_filter"
    static rt::Ref<quonda::renderer::ColorMatrix> matrix;       // null: rebuilt before its next use
    static double power;
    static rt::Ref<quonda::renderer::ColorMatrix> blend;
    static rt::Ref<platform::math::FastMatrix3> KERNEL;
    static rt::Ref<platform::Image>& back;
    static rt::Ref<platform::Image>& front;
    static rt::Ref<quonda::renderer::shader::Shader> horizontal;
    static rt::Ref<quonda::renderer::shader::Shader> vertical;

    static constexpr int32_t MAX_SIZE = 512;

    // The bright-pass adjustment with its defaults; its changes clear the matrix.
    static void init();
    static void clearMatrix();
    // Adds strength x the blurred bright pass of image onto image.
    static void process(platform::Image* image, double strength);
    // The first part of process: the blurred bright pass of image in back, and blend made
    // for strength; a pass that reads image anyway may add it on its way (see fxaapre.frag).
    static void blur(platform::Image* image, double strength);
    static void filter(quonda::renderer::shader::Shader* shader, platform::Image* source, platform::Image* target);
    static rt::Ref<rt::ArrayObj> gaussian_blur(int32_t radius, double sigma);
    // The size of the small targets for an image of w x h: the longer side at most 512, the
    // aspect kept, each side at least 1.
    static void targetSize(int32_t w, int32_t h, int32_t& outW, int32_t& outH);

private:
    Bloom() = default;
};

}  // namespace render
