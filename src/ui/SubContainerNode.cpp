/*
 * Redirects the drawing of a display node to its panel, so that the panel's clip applies, and
 * draws as an ordinary container when no panel is linked.
 */
#include "ui/SubContainerNode.h"

#include "quonda/display/ColorTransform.h"
#include "runtime/ClassBuilder.h"
#include "ui/SubContainer.h"

namespace ui {

SubContainerNode::SubContainerNode(SubContainer* panel_) : panel(panel_) {}

void SubContainerNode::render(platform::Framebuffer* g, quonda::renderer::BlendMode* blend) {
    if (!visible || !(colour().alpha > 0)) return;
    if (!panel) {
        DisplayObjectContainer::render(g, blend);
        return;
    }
    // The link is a raw pointer, so this reference keeps the panel alive until its drawing
    // returns.
    rt::Ref<SubContainer> keep(panel);
    panel->render(g, blend);
}

void SubContainerNode::reflect(rt::ClassBuilder<SubContainerNode>& c) {
    c.name("ui.SubContainerNode").parent<quonda::display::DisplayObjectContainer>().noCtor();
}

}  // namespace ui
