#include "quonda/voxels/renderer/ShadowMapHandler.h"

#include "platform/graphics4/Graphics.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Mat4.h"
#include "runtime/Reflect.h"
#include "runtime/ScriptException.h"

namespace quonda::voxels::renderer {

ShadowMapHandler* ShadowMapHandler::of(const rt::Dynamic& value) {
    rt::RefObj* o = value.asObject();
    return o ? dynamic_cast<ShadowMapHandler*>(o) : nullptr;
}

rt::Dynamic ShadowMapHandler::transformedBounds(const rt::Dynamic& handler, quonda::renderer::Mat4* lightTrans,
                                                common::Bounds3D_Float* box) {
    if (ShadowMapHandler* native = of(handler)) return rt::Dynamic(native->getTransformedBounds(lightTrans, box));
    if (handler.isNull()) rt::nullObjectReference();
    const rt::Dynamic args[] = {rt::Dynamic(lightTrans), rt::Dynamic(box)};
    // By name: PSSMShadowMap.generate is script-visible and takes any handler: one not a
    // ShadowMapHandler is a script's own record.
    return rt::callMethod(handler, "getTransformedBounds", rt::Args(args, 2));
}

void ShadowMapHandler::render(const rt::Dynamic& handler, platform::graphics4::Graphics* g,
                              quonda::renderer::Mat4* matrix) {
    if (ShadowMapHandler* native = of(handler)) {
        native->renderResult(g, matrix);
        return;
    }
    if (handler.isNull()) rt::nullObjectReference();
    const rt::Dynamic args[] = {rt::Dynamic(g), rt::Dynamic(matrix)};
    // By name: PSSMShadowMap.generate is script-visible and takes any handler: one not a
    // ShadowMapHandler is a script's own record.
    rt::callMethod(handler, "renderResult", rt::Args(args, 2));
}

}  // namespace quonda::voxels::renderer
