/*
 * Cross-casts from the runtime object to this interface, so unrelated objects give null.
 */
#include "render/RenderedGround.h"

#include "runtime/RefObj.h"

namespace render {

RenderedGround* RenderedGround::of(const rt::Dynamic& value) {
    rt::RefObj* o = value.asObject();
    return o ? dynamic_cast<RenderedGround*>(o) : nullptr;
}

}  // namespace render
