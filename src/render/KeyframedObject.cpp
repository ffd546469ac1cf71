/*
 * Finds the keyframe interface behind a script value with a run-time checked cast.
 */
#include "render/KeyframedObject.h"

#include "runtime/RefObj.h"

namespace render {

KeyframedObject* KeyframedObject::of(const rt::Dynamic& value) {
    rt::RefObj* o = value.asObject();
    return o ? dynamic_cast<KeyframedObject*>(o) : nullptr;
}

}  // namespace render
