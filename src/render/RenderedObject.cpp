/*
 * Tests the held object's dynamic type, so a value without an object gives null.
 */
#include "render/RenderedObject.h"

#include "runtime/RefObj.h"

namespace render {

RenderedObject* RenderedObject::of(const rt::Dynamic& value) {
    rt::RefObj* o = value.asObject();
    return o ? dynamic_cast<RenderedObject*>(o) : nullptr;
}

}  // namespace render
