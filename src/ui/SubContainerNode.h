#pragma once

#include "quonda/display/DisplayObjectContainer.h"

namespace ui {

class SubContainer;

// The display node of a player's panel: it draws through its panel, which clips the
// children to the panel's quarter of the window.
class SubContainerNode : public quonda::display::DisplayObjectContainer {
    RT_CLASS(SubContainerNode)
public:
    // The panel that owns the node; the panel clears the link when it goes.
    SubContainer* panel = nullptr;

    explicit SubContainerNode(SubContainer* panel = nullptr);

    void render(platform::Framebuffer* g, quonda::renderer::BlendMode* blend) override;
};

}  // namespace ui
