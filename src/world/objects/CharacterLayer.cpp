// The character's layer of the object record: hunger, oxygen and the cursor item after
// the object's own layer.

#include <algorithm>

#include "quonda/common/BytesInput.h"
#include "quonda/common/BytesOutput.h"
#include "quonda/common/mutable/Mutable.h"
#include "runtime/ScriptException.h"
#include "world/objects/Character.h"
#include "world/items/Item.h"
#include "world/items/ItemInfo.h"

namespace world {

namespace {

// Save versions from this one on carry the oxygen meter.
constexpr int32_t kOxygenVersion = 13;

// A value set by name may lie outside the field: clamped, so that one odd value does not
// fail the whole save.
int32_t clampedMeter(int32_t v) {
    return std::clamp(v, 0, 65535);
}

}  // namespace

void Character::write(quonda::common::BytesOutput* out) {
    Object::write(out);
    out->writeUInt16(clampedMeter(getHunger()));
    out->writeUInt16(clampedMeter(getOxygen()));
    rt::checkNotNull(cursorItem.get())->write(out);
}

void Character::read(quonda::common::BytesInput* in, int32_t version) {
    Object::read(in, version);
    rt::checkNotNull(hunger.get())->set(rt::Dynamic(in->readUInt16()));
    if (version >= kOxygenVersion) rt::checkNotNull(oxygen.get())->set(rt::Dynamic(in->readUInt16()));
    rt::Ref<Item> cursor = Item::read(in);
    if (cursor)
        cursorItem = cursor;
    else
        rt::checkNotNull(cursorItem.get())->clear();
}

}  // namespace world
