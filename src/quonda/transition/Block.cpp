/*
 * Puts a Block up from its own constructor; its empty select handler does nothing, so a skip does
 * not take it down.
 */
#include "quonda/transition/Block.h"

#include "runtime/ClassBuilder.h"

namespace quonda::transition {

Block::Block(rt::Ref<ui::Container> container_) : Transition(std::move(container_)) {
    addAsMade();
}

void Block::reflect(rt::ClassBuilder<Block>& c) {
    c.name("com.brellwick.quonda.transition.Block")
        .parent<Transition>()
        .ctor<rt::Ref<ui::Container>>()
        .method("onEmptySelect", &Block::onEmptySelect);
}

}  // namespace quonda::transition
