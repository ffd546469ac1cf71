/*
 * Steps a cursor through the grid cells of a box and rests on those the lookup accepts. set turns
 * the box into cell ranges and calls next itself, so the walker already stands on its first solid
 * cell, or past the end, when set returns. Callers therefore test hasNext, read the cell through
 * getRamp, getBounds or getData, and then call next. The cursor and ramp live in the walker, so
 * starting another walk on it discards the current one.
 */
#include "quonda/voxels/renderer/BlockCollisionBounds.h"

#include <cmath>
#include <cstdint>

#include "quonda/common/Bounds3D.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Function.h"
#include "runtime/ScriptException.h"
#include "runtime/Values.h"

namespace quonda::voxels::renderer {

// One margin shared by all walkers; getBounds reads it at each call.
double BlockCollisionBounds::PAD = 0;

namespace {

bool finiteBox(const common::Bounds3D_Float& b) {
    return std::isfinite(b.min_x) && std::isfinite(b.min_y) && std::isfinite(b.min_z) && std::isfinite(b.max_x) &&
           std::isfinite(b.max_y) && std::isfinite(b.max_z);
}

// Whether the cursor stepped past the end of its axis. Compared in 64 bits so that a
// cursor at the top of the Int range cannot wrap around below the end and keep walking.
bool reachedEnd(int32_t cursor, int32_t end) {
    return static_cast<int64_t>(cursor) + 1 >= end;
}

}  // namespace

BlockCollisionBounds* BlockCollisionBounds::set(const rt::Dynamic& lookup, const common::Bounds3D_Float* box) {
    rt::checkNotNull(box);
    exists = lookup;
    if (!finiteBox(*box)) {
        // A box with NaN or infinite bounds has no cells: an empty walk.
        sx = sy = sz = ex = ey = ez = 0;
        // With z equal to ez, hasNext is false at once and the lookup is never called.
        x = y = 0;
        z = ez;
        return this;
    }
    // Starts are inclusive and ends exclusive: an x range of 0.2 to 2.0 gives sx = 0 and ex = 2,
    // so cells 0 and 1.
    sx = rt::doubleToInt(std::floor(box->min_x));
    sy = rt::doubleToInt(std::floor(box->min_y));
    sz = rt::doubleToInt(std::floor(box->min_z));
    ex = rt::doubleToInt(std::ceil(box->max_x));
    ey = rt::doubleToInt(std::ceil(box->max_y));
    ez = rt::doubleToInt(std::ceil(box->max_z));
    x = ex;
    y = ey;
    // The cursor starts just before the first cell: x and y at their ends make next roll both back
    // to their starts and raise z to sz.
    z = rt::wrapSub(sz, 1);
    next();
    return this;
}

bool BlockCollisionBounds::hasNext() const {
    return z < ez;
}

void BlockCollisionBounds::next() {
    for (;;) {
        if (!reachedEnd(x, ex)) {
            ++x;
        } else {
            x = sx;
            if (!reachedEnd(y, ey)) {
                ++y;
            } else {
                y = sy;
                // Only z decides the end, because x and y have just been reset. The return skips
                // the lookup, so ramp keeps the code of the last cell tested.
                if (reachedEnd(z, ez)) {
                    // Past the end; at the top of the Int range stop on the end itself.
                    z = z == INT32_MAX ? ez : z + 1;
                    return;
                }
                ++z;
            }
        }
        const rt::Dynamic answer = rt::call(exists, {rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(z)});
        ramp = answer.isNull() ? 0 : rt::toInt(answer);
        // A negative code keeps the loop going, so one call may pass over many cells.
        if (ramp >= 0) return;
    }
}

int32_t BlockCollisionBounds::getRamp() const {
    return ramp;
}

void BlockCollisionBounds::getBounds(common::Bounds3D_Float* box) const {
    rt::checkNotNull(box);
    // The margin counts on both sides: with PAD 0.1, cell 3 spans 2.9 to 4.1.
    const double size = 1 + 2 * PAD;
    box->min_x = x - PAD;
    box->min_y = y - PAD;
    box->min_z = z - PAD;
    box->max_x = box->min_x + size;
    box->max_y = box->min_y + size;
    box->max_z = box->min_z + size;
}

// The same array is refilled on each call, so a caller that keeps a position past the next call
// must copy it.
rt::Ref<rt::ArrayObj> BlockCollisionBounds::getData() {
    if (!cache) {
        cache = rt::makeArray({rt::Dynamic(x), rt::Dynamic(y), rt::Dynamic(z)});
    } else {
        cache->set(0, rt::Dynamic(x));
        cache->set(1, rt::Dynamic(y));
        cache->set(2, rt::Dynamic(z));
    }
    return cache;
}

void BlockCollisionBounds::reflect(rt::ClassBuilder<BlockCollisionBounds>& c) {
    c.name("com.brellwick.quonda.voxels.renderer.BlockCollisionBounds")
        .field("cache", &BlockCollisionBounds::cache)
        .field("sx", &BlockCollisionBounds::sx)
        .field("sy", &BlockCollisionBounds::sy)
        .field("sz", &BlockCollisionBounds::sz)
        .field("ex", &BlockCollisionBounds::ex)
        .field("ey", &BlockCollisionBounds::ey)
        .field("ez", &BlockCollisionBounds::ez)
        .field("x", &BlockCollisionBounds::x)
        .field("y", &BlockCollisionBounds::y)
        .field("z", &BlockCollisionBounds::z)
        .field("ramp", &BlockCollisionBounds::ramp)
        .functionField("exists", &BlockCollisionBounds::exists)
        .method("set", &BlockCollisionBounds::set)
        .method("hasNext", &BlockCollisionBounds::hasNext)
        .method("next", &BlockCollisionBounds::next)
        .method("getRamp", &BlockCollisionBounds::getRamp)
        .method("getBounds", &BlockCollisionBounds::getBounds)
        .method("getData", &BlockCollisionBounds::getData)
        .staticField("PAD", &BlockCollisionBounds::PAD);
}

}  // namespace quonda::voxels::renderer
