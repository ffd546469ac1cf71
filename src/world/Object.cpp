#include "world/Object.h"

#include "runtime/ClassBuilder.h"
#include "world/GameState.h"
#include "world/ObjectInfo.h"

namespace world {

Object::Object() = default;

Object::Object(rt::Ref<ObjectInfo> info_, rt::Ref<GameState> state_)
    : BaseObject(std::move(info_), std::move(state_)) {}

void Object::reflect(rt::ClassBuilder<Object>& c) {
    c.name("world.Object").parent<BaseObject>().ctor<rt::Ref<ObjectInfo>, rt::Ref<GameState>>();
}

}  // namespace world
