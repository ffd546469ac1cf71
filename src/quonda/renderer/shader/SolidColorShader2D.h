#pragma once

#include "platform/graphics4/VertexStructure.h"
#include "runtime/Ref.h"

namespace quonda::renderer::shader {

// The 2D solid-colour shader. For now only its vertex layout, which the full-screen quad
// is written in.
class SolidColorShader2D {
public:
    // One element "vPos" of two floats; made on the first call, the same object after.
    static rt::Ref<platform::graphics4::VertexStructure> getStructure();
};

}  // namespace quonda::renderer::shader
