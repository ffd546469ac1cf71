#pragma once

#include <cstdint>

#include "runtime/Class.h"
#include "runtime/Ref.h"
#include "runtime/String.h"

namespace quonda::renderer {

// How a drawn colour combines with the target: factor and operation codes of the
// platform's blending, for colour and alpha. The ten presets are shared instances
// recognised by identity (toString names only them).
class BlendMode : public rt::RefObj {
    RT_CLASS(BlendMode)
public:
    int32_t src_factor = 0;
    int32_t dst_factor = 0;
    int32_t src_alpha = 0;
    int32_t dst_alpha = 0;
    int32_t op = 0;
    int32_t alpha_op = 0;

    BlendMode(int32_t srcFactor = 0, int32_t dstFactor = 0, int32_t srcAlpha = 0, int32_t dstAlpha = 0, int32_t op = 0,
              int32_t alphaOp = 0);

    rt::String toString() const;

    static rt::Ref<BlendMode> parse(const rt::String& name);

    static rt::Ref<BlendMode>& NONE();
    static rt::Ref<BlendMode>& ALPHA();
    static rt::Ref<BlendMode>& PREMULTIPLIED_ALPHA();
    static rt::Ref<BlendMode>& ADD();
    static rt::Ref<BlendMode>& MULTIPLY();
    static rt::Ref<BlendMode>& SCREEN();
    static rt::Ref<BlendMode>& INVERT();
    static rt::Ref<BlendMode>& INV_ALPHA();
    static rt::Ref<BlendMode>& MAX();
    static rt::Ref<BlendMode>& MIN();

private:
    struct Presets;
    static Presets& presets();
};

}  // namespace quonda::renderer
