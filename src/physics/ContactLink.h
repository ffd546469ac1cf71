#pragma once

#include "physics/Contact.h"

namespace physics {

class RigidBody;

// A body's view of one of its contacts: the contact and the body on its other side.
class ContactLink : public rt::RefObj {
    RT_CLASS(ContactLink)
public:
    rt::Ref<Contact> contact;
    rt::Ref<RigidBody> other;

    ContactLink(rt::Ref<Contact> contact, rt::Ref<RigidBody> other);
};

}  // namespace physics
