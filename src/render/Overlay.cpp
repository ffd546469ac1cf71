/*
 * Registers the abstract overlay type without a constructor; the registered methods are virtual,
 * so calls reach the concrete overlay's own version.
 */
#include "render/Overlay.h"

#include "platform/graphics4/Graphics.h"
#include "quonda/common/Bounds3D.h"
#include "quonda/renderer/Camera.h"
#include "quonda/renderer/shader/Shader.h"
#include "runtime/ClassBuilder.h"

namespace render {

void Overlay::reflect(rt::ClassBuilder<Overlay>& c) {
    c.name("render.Overlay").noCtor().method("render", &Overlay::render).method("getBounds", &Overlay::getBounds);
}

}  // namespace render
