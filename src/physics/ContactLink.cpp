/*
 * Holds a contact together with the body across from it by reference, and registers both as
 * read-only fields with no constructor.
 */
#include "physics/ContactLink.h"

#include "physics/RigidBody.h"
#include "runtime/ClassBuilder.h"

namespace physics {

ContactLink::ContactLink(rt::Ref<Contact> c, rt::Ref<RigidBody> o) : contact(std::move(c)), other(std::move(o)) {}

void ContactLink::reflect(rt::ClassBuilder<ContactLink>& c) {
    c.name("physics.ContactLink")
        .noCtor()
        .fieldReadOnly("contact", &ContactLink::contact)
        .fieldReadOnly("other", &ContactLink::other);
}

}  // namespace physics
