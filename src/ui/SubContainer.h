#pragma once

#include <cstdint>

#include "quonda/display/Rectangle.h"
#include "quonda/ui/ContainerSprite.h"

namespace platform {
class Framebuffer;
}
namespace quonda::renderer {
class BlendMode;
}

namespace ui {

// One joined player's panel: a quarter of the window whose windows hear only that player's
// device. Slot 0 is top left, 1 top right, 2 bottom left, 3 bottom right; the panel keeps
// at least the design size of 820 by 720 and the quarter's aspect, and nothing it shows
// is drawn outside its quarter.
class SubContainer : public quonda::ui::ContainerSprite {
    RT_CLASS(SubContainer)
public:
    int32_t index = 0;
    // The panel in window pixels.
    rt::Ref<quonda::display::Rectangle> bounds;

    SubContainer(int32_t index, rt::Ref<quonda::controls::IControls> controls);

    void init(const rt::Dynamic& event = rt::Dynamic());
    void destroy(const rt::Dynamic& event = rt::Dynamic());
    void onResize(const rt::Dynamic& event = rt::Dynamic());
    // Draws the panel's children clipped to bounds.
    void render(platform::Framebuffer* g, quonda::renderer::BlendMode* blend) override;

    void traverse(rt::Tracer& t) override;
    void clearReferences() override;

private:
    rt::Dynamic resizeListener, addedListener, removedListener;
};

}  // namespace ui
