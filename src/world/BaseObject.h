#pragma once

#include "physics/RigidBody.h"
#include "physics/Shape.h"
#include "quonda/event/EventDispatcher.h"
#include "runtime/Class.h"

namespace world {

class Area;
class BaseObjectInfo;
class GameState;
class ItemParticle;

// A thing in the world made from a definition: its definition, the game it belongs to, its
// physics body and the area it is in, and the hooks that the contact callback runs (later,
// from the main thread's queue) when it starts or stops touching another object, a loose
// item or the ground.
class BaseObject : public quonda::event::EventDispatcher {
    RT_CLASS(BaseObject)
public:
    rt::Ref<BaseObjectInfo> info;
    rt::Ref<GameState> state;
    // The area the object is in; null outside any area.
    rt::Ref<Area> area;
    rt::Ref<physics::RigidBody> body;

    // Out of line: the definition and game classes are only declared here.
    BaseObject();
    BaseObject(rt::Ref<BaseObjectInfo> info, rt::Ref<GameState> state);
    ~BaseObject() override;

    virtual void init();
    bool isInitialized() const { return initialized_; }

    virtual void beginContact(BaseObject* other, physics::Shape* mine, physics::Shape* theirs);
    virtual void endContact(BaseObject* other, physics::Shape* mine, physics::Shape* theirs);
    virtual void beginItemContact(ItemParticle* item, physics::Shape* mine);
    virtual void endItemContact(ItemParticle* item, physics::Shape* mine);
    virtual void beginWorldContact(physics::Shape* mine);
    virtual void endWorldContact(physics::Shape* mine);

private:
    bool initialized_ = false;
};

}  // namespace world
