/*
 * Chooses between two behaviours by the priority counter found at construction. _st_priority is
 * afterwards tested only for being zero or not, and it must be set before any of the priority
 * methods is used.
 */
#include "quonda/transition/InvisibleTransition.h"

#include "quonda/controls/IControls.h"
#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::transition {

InvisibleTransition::InvisibleTransition(rt::Ref<ui::Container> container_) : Transition(std::move(container_)) {
    _st_priority = rt::checkNotNull(controls.get())->currentPriority();
    if (_st_priority == 0) setStatic(false);
}

// Returns the live counter, not the stored one: made at 2 with the counter now at 6 it gives 6,
// but made at 0 it stays at 0.
int32_t InvisibleTransition::getPriority() {
    return _st_priority != 0 ? rt::checkNotNull(controls.get())->currentPriority() : 0;
}

void InvisibleTransition::incPriority() {
    if (_st_priority != 0) rt::checkNotNull(controls.get())->incPriority(4);
}

void InvisibleTransition::decPriority() {
    if (_st_priority != 0) rt::checkNotNull(controls.get())->incPriority(-2);
}

void InvisibleTransition::reflect(rt::ClassBuilder<InvisibleTransition>& c) {
    using T = InvisibleTransition;
    c.name("com.brellwick.quonda.transition.InvisibleTransition")
        .parent<Transition>()
        .ctor<rt::Ref<ui::Container>>()
        .field("_st_priority", &T::_st_priority)
        .method("getPriority", &T::getPriority)
        .method("incPriority", &T::incPriority)
        .method("decPriority", &T::decPriority);
}

}  // namespace quonda::transition
