/*
 * Counts references to a drawable so that its resources are given up when the last one goes.
 * incRef and decRef share refCount, and only the step from above 0 down to 0 reaches destroy.
 */
#include "quonda/display/ManagedDisplayable.h"

#include "platform/Framebuffer.h"
#include "quonda/display/Rectangle2D.h"
#include "quonda/renderer/BlendMode.h"
#include "quonda/renderer/ColorMatrix.h"
#include "quonda/renderer/Matrix2D.h"
#include "runtime/ClassBuilder.h"

namespace quonda::display {

void ManagedDisplayable::incRef(int32_t count) {
    if (refCount == 0) create();
    refCount = static_cast<int32_t>(static_cast<uint32_t>(refCount) + static_cast<uint32_t>(count));
}

void ManagedDisplayable::decRef(int32_t count) {
    // A surplus release stops here, so destroy does not run a second time for a count already at
    // 0.
    if (refCount <= 0) return;
    // Subtracting in 64 bits keeps extreme counts from overflowing before the clamp: 2 minus 5 is
    // stored as 0.
    const int64_t left = static_cast<int64_t>(refCount) - count;
    refCount = left < 0 ? 0 : static_cast<int32_t>(left > INT32_MAX ? INT32_MAX : left);
    if (refCount == 0) destroy();
}

void ManagedDisplayable::reflect(rt::ClassBuilder<ManagedDisplayable>& c) {
    c.name("com.brellwick.quonda.display.ManagedDisplayable")
        .noCtor()
        .field("__refCount", &ManagedDisplayable::refCount)
        .method("canRender", &ManagedDisplayable::canRender)
        .method("render", &ManagedDisplayable::render)
        .method("getBounds", &ManagedDisplayable::getBounds)
        .method("create", &ManagedDisplayable::create)
        .method("destroy", &ManagedDisplayable::destroy)
        .method("incRef", &ManagedDisplayable::incRef, {rt::Dynamic(1)})
        .method("decRef", &ManagedDisplayable::decRef, {rt::Dynamic(1)});
}

}  // namespace quonda::display
