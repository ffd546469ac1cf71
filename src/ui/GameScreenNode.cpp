/*
 * Hands a node's drawing to its linked camera screen and leads from a parent node back to its game
 * screen.
 */
#include "ui/GameScreenNode.h"

#include "quonda/display/ColorTransform.h"
#include "runtime/ClassBuilder.h"
#include "ui/GameScreen.h"

namespace ui {

GameScreenNode::GameScreenNode(GameScreen* screen_, CameraScreen* view_)
    : screen(screen_), view(view_ ? view_ : screen_) {}

GameScreen* GameScreenNode::screenOf(const quonda::display::DisplayObjectContainer* parent) {
    auto* node = dynamic_cast<const GameScreenNode*>(parent);
    return node ? node->screen : nullptr;
}

void GameScreenNode::render(platform::Framebuffer* g, quonda::renderer::BlendMode* blend) {
    if (!visible || !(colour().alpha > 0)) return;
    if (!view) {
        DisplayObjectContainer::render(g, blend);
        return;
    }
    // Holds the screen while it draws, in case drawing drops its last reference.
    rt::Ref<CameraScreen> keep(view);
    view->render(g, blend);
}

void GameScreenNode::reflect(rt::ClassBuilder<GameScreenNode>& c) {
    c.name("ui.GameScreenNode").parent<quonda::display::DisplayObjectContainer>().noCtor();
}

}  // namespace ui
