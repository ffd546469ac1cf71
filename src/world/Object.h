#pragma once

#include "world/BaseObject.h"

namespace world {

class ObjectInfo;

// A world object made from an object or structure definition.
class Object : public BaseObject {
    RT_CLASS(Object)
public:
    // Out of line: the definition and game classes are only declared here.
    Object();
    Object(rt::Ref<ObjectInfo> info, rt::Ref<GameState> state);
};

}  // namespace world
