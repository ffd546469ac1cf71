#pragma once

#include <cstdint>

#include "quonda/common/Bounds3D_Float.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::common {
class BytesInput;
class BytesOutput;
}  // namespace quonda::common

namespace world {

class Area;
class BaseObject;
class GameState;

// What the area asks of its objects, in one place: each call goes to the object base's
// own member of the same name.
class AreaObjects {
public:
    AreaObjects() = delete;

    // Leaves the previous area (its remove with moving true), joins this one, runs the
    // object's addedToArea hook and dispatches "added" on it.
    static void addToArea(BaseObject* o, Area* area);
    // Leaves the area when it is still the object's and dispatches "removed"; otherwise
    // prints "No area to remove from" with the stack.
    static void removeFromArea(BaseObject* o, Area* area, bool moving);
    // A copy of the object's box in the world.
    static rt::Ref<quonda::common::Bounds3D_Float> getAABB(BaseObject* o);
    static void setPosition(BaseObject* o, double x, double y, double z);
    static void setRotation(BaseObject* o, double x, double y, double z);
    // Whether other stops o: o's groups meet other's blocking groups; never o itself.
    static bool shouldBlock(BaseObject* o, BaseObject* other);
    static bool canSave(BaseObject* o);
    // One object record: id, type, UInt16 length and the object's bytes.
    static void save(BaseObject* o, quonda::common::BytesOutput* out);
    // Reads one object record and hands a made object to add; false at the end marker.
    static bool load(const rt::Ref<GameState>& state, quonda::common::BytesInput* in, int32_t version,
                     const rt::Dynamic& add);
};

}  // namespace world
