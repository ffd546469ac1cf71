#pragma once

#include <cstdint>

#include "quonda/display/Displayable.h"
#include "runtime/Class.h"

namespace quonda::ui {

// A drawable that draws nothing and holds nothing, with the bounds it was given.
class EmptyDisplayable : public rt::RefObj, public display::Displayable {
    RT_CLASS(EmptyDisplayable)
public:
    rt::Ref<display::Rectangle2D> bounds;

    explicit EmptyDisplayable(rt::Ref<display::Rectangle2D> bounds = nullptr);

    // False: display nodes skip it.
    bool canRender() override { return false; }
    void render(platform::Framebuffer*, renderer::Matrix2D*, renderer::ColorMatrix*, renderer::BlendMode*) override {}
    // bounds itself, not a copy.
    rt::Ref<display::Rectangle2D> getBounds() override;
    void incRef(int32_t = 1) override {}
    void decRef(int32_t = 1) override {}
};

}  // namespace quonda::ui
