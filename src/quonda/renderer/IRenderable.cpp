/*
 * Registers the drawable base for scripts without a constructor; its methods are bound as
 * virtuals, so calls reach the concrete mesh.
 */
#include "quonda/renderer/IRenderable.h"

#include "platform/graphics4/Graphics.h"
#include "runtime/ClassBuilder.h"

namespace quonda::renderer {

void IRenderable::reflect(rt::ClassBuilder<IRenderable>& c) {
    c.name("com.brellwick.quonda.renderer.IRenderable")
        .noCtor()
        .method("render", &IRenderable::render)
        .method("dispose", &IRenderable::dispose)
        .method("canRender", &IRenderable::canRender);
}

}  // namespace quonda::renderer
