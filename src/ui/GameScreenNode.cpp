#include "ui/GameScreenNode.h"

#include "runtime/ClassBuilder.h"

namespace ui {

GameScreen* GameScreenNode::screenOf(const quonda::display::DisplayObjectContainer* parent) {
    auto* node = dynamic_cast<const GameScreenNode*>(parent);
    return node ? node->screen : nullptr;
}

void GameScreenNode::reflect(rt::ClassBuilder<GameScreenNode>& c) {
    c.name("ui.GameScreenNode").parent<quonda::display::DisplayObjectContainer>().noCtor();
}

}  // namespace ui
