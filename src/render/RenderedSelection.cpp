/*
 * Resolves a script value to the selection interface at run time, without knowing the implementing
 * class.
 */
#include "render/RenderedSelection.h"

#include "runtime/RefObj.h"

namespace render {

RenderedSelection* RenderedSelection::of(const rt::Dynamic& value) {
    rt::RefObj* o = value.asObject();
    return o ? dynamic_cast<RenderedSelection*>(o) : nullptr;
}

}  // namespace render
