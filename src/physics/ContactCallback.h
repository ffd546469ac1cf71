#pragma once

#include "runtime/Class.h"

namespace physics {

class Contact;

// Told when a contact between two shapes starts and stops touching. A contact reaches each
// distinct callback of its two shapes once.
class ContactCallback : public rt::RefObj {
    RT_CLASS(ContactCallback)
public:
    ContactCallback();
    virtual void beginContact(Contact* contact);
    virtual void endContact(Contact* contact);
    virtual void preSolve(Contact* contact);
    virtual void postSolve(Contact* contact);
};

}  // namespace physics
