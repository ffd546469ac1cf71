#pragma once

#include <cstdint>

#include "quonda/display/Displayable.h"
#include "runtime/Class.h"

namespace quonda::display {

// Base of the drawables that own GPU resources: they count the on-stage nodes (and
// wrapping drawables) that show them, and give the resources up in destroy when the
// count returns to 0.
class ManagedDisplayable : public rt::RefObj, public Displayable {
    RT_CLASS(ManagedDisplayable)
public:
    // References held; never negative after an operation of this class.
    int32_t refCount = 0;

    ManagedDisplayable() = default;

    bool canRender() override = 0;
    void render(platform::Framebuffer* g, renderer::Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                renderer::BlendMode* blend) override = 0;
    rt::Ref<Rectangle2D> getBounds() override = 0;
    // Called when the count returns to 0; releases the resources.
    virtual void destroy() = 0;
    // Calls create when the count leaves 0, then adds count.
    void incRef(int32_t count = 1) override;
    // Subtracts count, never going below 0; reaching 0 calls destroy once.
    void decRef(int32_t count = 1) override;

    // Hook called when the count leaves 0; does nothing.
    void create() {}
};

}  // namespace quonda::display
