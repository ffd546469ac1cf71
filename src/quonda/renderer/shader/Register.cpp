#include "quonda/renderer/shader/Register.h"

#include "quonda/renderer/shader/CompiledPipeline.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/StencilData.h"
#include "runtime/ClassBuilder.h"

namespace quonda::renderer::shader {

void registerClasses() {
    rt::registerClass<StencilData>();
    rt::registerClass<Shader>();
    rt::registerClass<CompiledPipeline>();
    Shader::initStatics();
}

}  // namespace quonda::renderer::shader
