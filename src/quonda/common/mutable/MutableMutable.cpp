/*
 * Reads through to the mutable held in mutable_, which can be exchanged at run time, and names it
 * as the one source to follow.
 */
#include "quonda/common/mutable/MutableMutable.h"

#include "runtime/ClassBuilder.h"
#include "runtime/ScriptException.h"

namespace quonda::common::mutable_ {

MutableMutable::MutableMutable(rt::Ref<Mutable> m) : mutable_(std::move(m)) {}

rt::Dynamic MutableMutable::getValue() {
    return rt::checkNotNull(mutable_.get())->get();
}

void MutableMutable::setMutable(rt::Ref<Mutable> m) {
    if (m == mutable_) return;
    // Decides whether the new source gets a registration: with no "updated" listeners it gets none
    // here, while the old one is unfollowed in either case.
    const bool observed = hasEventListener(UPDATED);
    unfollow(rt::checkNotNull(mutable_.get()));
    mutable_ = std::move(m);
    if (observed) follow(rt::checkNotNull(mutable_.get()));
    // Forgets the value read from the old source, which get would otherwise go on answering.
    update();
}

void MutableMutable::sources(std::vector<Mutable*>& out) {
    out.push_back(rt::checkNotNull(mutable_.get()));
}

void MutableMutable::reflect(rt::ClassBuilder<MutableMutable>& c) {
    c.name("com.brellwick.quonda.common.mutable.MutableMutable")
        .parent<Mutable>()
        .ctor<rt::Ref<Mutable>>()
        .field("mutable", &MutableMutable::mutable_)
        .method("setMutable", &MutableMutable::setMutable)
        .method("handleEvent", &MutableMutable::handleEvent);
}

}  // namespace quonda::common::mutable_
