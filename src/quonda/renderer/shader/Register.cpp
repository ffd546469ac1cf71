/*
 * Makes the shader classes known to the runtime and then creates the static objects the matrix
 * setters depend on. It has to run before a shader sends a matrix.
 */
#include "quonda/renderer/shader/Register.h"

#include "quonda/renderer/shader/BitmapShader2D.h"
#include "quonda/renderer/shader/CompiledPipeline.h"
#include "quonda/renderer/shader/GradColorShader2D.h"
#include "quonda/renderer/shader/Shader.h"
#include "quonda/renderer/shader/Shader2D.h"
#include "quonda/renderer/shader/SolidColorShader2D.h"
#include "quonda/renderer/shader/SolidColorShader2DAlpha.h"
#include "quonda/renderer/shader/SolidColorShader2DTint.h"
#include "quonda/renderer/shader/StencilData.h"
#include "quonda/renderer/shader/UVBitmapShader2D.h"
#include "quonda/renderer/shader/UVBitmapShader2DAlpha.h"
#include "quonda/renderer/shader/UVBitmapShader2DTint.h"
#include "runtime/ClassBuilder.h"

namespace quonda::renderer::shader {

void registerClasses() {
    rt::registerClass<StencilData>();
    rt::registerClass<Shader>();
    rt::registerClass<CompiledPipeline>();
    // Shader2D goes in ahead of BitmapShader2D and GradColorShader2D, which name it as their
    // parent.
    rt::registerClass<Shader2D>();
    rt::registerClass<SolidColorShader2D>();
    rt::registerClass<SolidColorShader2DAlpha>();
    rt::registerClass<SolidColorShader2DTint>();
    rt::registerClass<GradColorShader2D>();
    rt::registerClass<BitmapShader2D>();
    rt::registerClass<UVBitmapShader2D>();
    rt::registerClass<UVBitmapShader2DAlpha>();
    rt::registerClass<UVBitmapShader2DTint>();
    // Creates the scratch matrices mat3 and mat4. Without them uniformMatrix2D, uniformMatrix3 and
    // both 4x4 setters end in a null-reference error.
    Shader::initStatics();
}

}  // namespace quonda::renderer::shader
