#pragma once

#include "quonda/transition/Transition.h"

namespace quonda::transition {

// Holds every action and press of its player until its owner clears or removes it.
class Block : public Transition {
    RT_CLASS(Block)
public:
    // Shows itself at once.
    explicit Block(rt::Ref<ui::Container> container);
    void onEmptySelect() override {}
};

}  // namespace quonda::transition
