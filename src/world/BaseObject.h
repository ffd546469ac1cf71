#pragma once

#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "quonda/event/EventDispatcher.h"
#include "runtime/Class.h"

namespace world {

class Area;
class ItemParticle;

// A thing in the world: its physics body and the area it is in, and the hooks
// that the contact callback runs (later, from the main thread's queue) when it
// starts or stops touching another object, a loose item or the ground.
class BaseObject : public quonda::event::EventDispatcher {
    RT_CLASS(BaseObject)
public:
    // The area the object is in; null outside any area.
    rt::Ref<Area> area;
    rt::Ref<physics::RigidBody> body;

    BaseObject();
    ~BaseObject() override;

    virtual void beginContact(BaseObject* other, physics::Shape* mine, physics::Shape* theirs);
    virtual void endContact(BaseObject* other, physics::Shape* mine, physics::Shape* theirs);
    virtual void beginItemContact(ItemParticle* item, physics::Shape* mine);
    virtual void endItemContact(ItemParticle* item, physics::Shape* mine);
    virtual void beginWorldContact(physics::Shape* mine);
    virtual void endWorldContact(physics::Shape* mine);
};

}  // namespace world
