#include "quonda/renderer/shader/SolidColorShader2D.h"

#include "runtime/String.h"

namespace quonda::renderer::shader {

rt::Ref<platform::graphics4::VertexStructure> SolidColorShader2D::getStructure() {
    static rt::Ref<platform::graphics4::VertexStructure> structure;
    if (!structure) {
        structure = rt::make<platform::graphics4::VertexStructure>();
        structure->add(rt::String("vPos"), platform::graphics4::VertexData::Float32_2X);
    }
    return structure;
}

}  // namespace quonda::renderer::shader
