#pragma once

#include <cstdint>

#include "runtime/ArrayObj.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace platform {
class Image;
namespace graphics4 {
class Graphics;
}
}  // namespace platform

namespace render {

// The off-screen targets of one area frame, shared by every view of the run: the G-buffer
// (normal with depth and stencil, colour, texture) and the water targets, with the lists of
// additional targets a pass writes at once. It only makes, keeps and begins targets.
class DeferredRenderer : public rt::RefObj {
    RT_CLASS(DeferredRenderer)
public:
    rt::Ref<platform::Image> color;
    rt::Ref<platform::Image> normal;
    rt::Ref<platform::Image> texture;
    rt::Ref<platform::Image> water;
    rt::Ref<platform::Image> water_block;
    rt::Ref<platform::Image> water_mask;
    rt::Ref<rt::ArrayObj> blockTargets;  // [water_mask]
    rt::Ref<rt::ArrayObj> targets;       // [color, texture]
    rt::Ref<rt::ArrayObj> texTargets;    // [texture]
    // The water target holds its cleared state and need not be cleared again (but for its
    // depth, where the composition's marks may lie, which only the passes after them read).
    bool water_cleared = false;

    DeferredRenderer() = default;

    // Makes the six targets at this size (each side at least 1) unless colour already has it;
    // the old images are released first.
    void resize(int32_t width, int32_t height);
    // Begins normal with colour and texture; when clear, clears depth to 1, stencil to 0 and
    // the colours to `color` unless that is null.
    rt::Ref<platform::graphics4::Graphics> begin(bool clear, const rt::Dynamic& color);
    // Ends normal and forgets the bound shader, so the next bind sets its pipeline.
    void end();
    rt::Ref<platform::graphics4::Graphics> beginColorTexture();
    rt::Ref<platform::graphics4::Graphics> beginWaterBlock();
    // A depth of colour's size that marks the pixels the water's colour pass changes, so
    // that a depth test skips the others before their program runs; made on first use.
    platform::Image* waterMark();

    // Begins g with the images of a target list (null: none).
    static void beginWith(platform::graphics4::Graphics* g, rt::ArrayObj* extra);

private:
    rt::Ref<platform::Image> waterMark_;
};

}  // namespace render
