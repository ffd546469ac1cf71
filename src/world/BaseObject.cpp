/*
 * Supplies the plain base behaviour of world objects: init() marks the object as initialised, the
 * contact hooks do nothing, and reflect() makes the fields and hooks known to scripts.
 */
#include "world/BaseObject.h"

#include "runtime/ClassBuilder.h"
#include "world/Area.h"
#include "world/BaseObjectInfo.h"
#include "world/GameState.h"
#include "world/ItemParticle.h"

namespace world {

BaseObject::BaseObject() = default;

BaseObject::BaseObject(rt::Ref<BaseObjectInfo> info_, rt::Ref<GameState> state_)
    : info(std::move(info_)), state(std::move(state_)) {}

BaseObject::~BaseObject() = default;

void BaseObject::init() {
    // An override has to call this version too, or isInitialized() stays false.
    initialized_ = true;
}

// Empty bodies rather than pure virtuals let a subclass override just the contacts it cares about.
void BaseObject::beginContact(BaseObject*, physics::Shape*, physics::Shape*) {}
void BaseObject::endContact(BaseObject*, physics::Shape*, physics::Shape*) {}
void BaseObject::beginItemContact(ItemParticle*, physics::Shape*) {}
void BaseObject::endItemContact(ItemParticle*, physics::Shape*) {}
void BaseObject::beginWorldContact(physics::Shape*) {}
void BaseObject::endWorldContact(physics::Shape*) {}

void BaseObject::reflect(rt::ClassBuilder<BaseObject>& c) {
    // AreaObjects looks the class up by this exact name when saving and loading, so the two
    // strings must stay equal.
    c.name("world.BaseObject")
        .parent<quonda::event::EventDispatcher>()
        .ctor<rt::Ref<BaseObjectInfo>, rt::Ref<GameState>>()
        .field("info", &BaseObject::info)
        .field("state", &BaseObject::state)
        .field("area", &BaseObject::area)
        .field("body", &BaseObject::body)
        .method("init", &BaseObject::init)
        .method("beginContact", &BaseObject::beginContact)
        .method("endContact", &BaseObject::endContact)
        .method("beginItemContact", &BaseObject::beginItemContact)
        .method("endItemContact", &BaseObject::endItemContact)
        .method("beginWorldContact", &BaseObject::beginWorldContact)
        .method("endWorldContact", &BaseObject::endWorldContact);
}

}  // namespace world
