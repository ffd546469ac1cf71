#pragma once

#include "quonda/display/Displayable.h"
#include "runtime/Class.h"

namespace rt {
class ArrayObj;
}

namespace quonda::display {

// Several drawables drawn in array order as one (later parts over earlier ones). The
// array is held by reference: drawing reads its current contents, while the bounds are
// the union of the parts and the origin taken once by the constructor.
class CompoundDisplayable : public rt::RefObj, public Displayable {
    RT_CLASS(CompoundDisplayable)
public:
    rt::Ref<rt::ArrayObj> displayables;
    rt::Ref<Rectangle2D> bounds;

    explicit CompoundDisplayable(rt::ArrayObj* displayables = nullptr);

    // True for a non-empty array; the parts are not asked.
    bool canRender() override;
    void render(platform::Framebuffer* g, renderer::Matrix2D* transform, renderer::ColorMatrix* colorTransform,
                renderer::BlendMode* blend) override;
    // The bounds the constructor computed.
    rt::Ref<Rectangle2D> getBounds() override;
    // Passed on with the same count to every part.
    void incRef(int32_t count = 1) override;
    void decRef(int32_t count = 1) override;

private:
    // Calls f with each entry of the array that is a drawable, reading the array afresh at
    // every step and holding the entry for the call.
    template <class F>
    void eachPart(F f);
};

}  // namespace quonda::display
