/*
 * Enters the graphics classes in the runtime's class registry in one pass, so that scripts can
 * reach them. The names and members they show are described by each class's own reflect, so a new
 * method is added there, while a new class also needs a line here.
 */
#include "platform/graphics4/Register.h"

#include "platform/graphics4/ConstantLocation.h"
#include "platform/graphics4/FragmentShader.h"
#include "platform/graphics4/Graphics.h"
#include "platform/graphics4/IndexBuffer.h"
#include "platform/graphics4/PipelineState.h"
#include "platform/graphics4/TextureUnit.h"
#include "platform/graphics4/VertexBuffer.h"
#include "platform/graphics4/VertexShader.h"
#include "platform/graphics4/VertexStructure.h"
#include "platform/math/FastMatrix3.h"
#include "platform/math/FastMatrix4.h"
#include "runtime/ClassBuilder.h"

namespace platform::graphics4 {

void registerClasses() {
    rt::registerClass<VertexStructure>();
    rt::registerClass<VertexBuffer>();
    rt::registerClass<IndexBuffer>();
    rt::registerClass<VertexShader>();
    rt::registerClass<FragmentShader>();
    rt::registerClass<PipelineState>();
    rt::registerClass<Graphics>();
    rt::registerClass<ConstantLocation>();
    rt::registerClass<TextureUnit>();
    // The matrices live in platform::math but are registered here, because they are value carriers
    // for the graphics interface.
    rt::registerClass<math::FastMatrix3>();
    rt::registerClass<math::FastMatrix4>();
}

}  // namespace platform::graphics4
