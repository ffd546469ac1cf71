/*
 * Gives the four contact notifications empty bodies, so a subclass overrides just those it wants.
 */
#include "physics/ContactCallback.h"

#include "physics/Contact.h"
#include "runtime/ClassBuilder.h"

namespace physics {

ContactCallback::ContactCallback() = default;
void ContactCallback::beginContact(Contact*) {}
void ContactCallback::endContact(Contact*) {}
void ContactCallback::preSolve(Contact*) {}
void ContactCallback::postSolve(Contact*) {}

// The methods are registered by base class pointer; since they are virtual, a call through these
// entries still reaches a subclass's override.
void ContactCallback::reflect(rt::ClassBuilder<ContactCallback>& c) {
    c.name("physics.ContactCallback")
        .ctor<>()
        .method("beginContact", &ContactCallback::beginContact)
        .method("endContact", &ContactCallback::endContact)
        .method("preSolve", &ContactCallback::preSolve)
        .method("postSolve", &ContactCallback::postSolve);
}

}  // namespace physics
