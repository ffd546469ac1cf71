/*
 * Ties the registrations with the sources to this value's own UPDATED listeners: gaining the first
 * listener follows each source, and losing the last one unfollows them. In between, an event from
 * a source arrives at handleEvent, and update empties the cache and passes the news on.
 */
#include "quonda/common/mutable/DerivedMutable.h"

#include "runtime/Function.h"

namespace quonda::common::mutable_ {

void DerivedMutable::addEventListener(const rt::String& type, const rt::Dynamic& listener, int32_t priority) {
    const bool had = hasEventListener(UPDATED);
    Mutable::addEventListener(type, listener, priority);
    // Listeners of other types and further UPDATED listeners stop here, so the sources are
    // followed once per idle-to-observed change.
    if (had || !hasEventListener(UPDATED)) return;
    std::vector<Mutable*> list;
    sources(list);
    for (Mutable* m : list) follow(m);
    // The sources may have changed while nobody listened: start afresh, and let the new
    // listener hear it at once.
    update();
}

void DerivedMutable::removeEventListener(const rt::String& type, const rt::Dynamic& listener) {
    const bool had = hasEventListener(UPDATED);
    Mutable::removeEventListener(type, listener);
    if (!had || hasEventListener(UPDATED)) return;
    std::vector<Mutable*> list;
    sources(list);
    for (Mutable* m : list) unfollow(m);
}

void DerivedMutable::handleEvent(const rt::Dynamic&) {
    update();
}

void DerivedMutable::follow(Mutable* source) {
    source->addEventListener(UPDATED, rt::bindMethod(this, &DerivedMutable::handleEvent));
}

void DerivedMutable::unfollow(Mutable* source) {
    // Type and method must match those in follow, or the source would keep its registration.
    source->removeEventListener(UPDATED, rt::bindMethod(this, &DerivedMutable::handleEvent));
}

}  // namespace quonda::common::mutable_
