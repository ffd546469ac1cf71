/*
 * Builds, resets and fills the record of what a player points at, and exposes it to scripts by
 * name. A reset comes first, then whoever finds a target writes into the parts; values left from
 * before the reset are gone, except the y, z and w of the point. Scripts can replace the parts, so
 * the reset creates those that are null before writing to them.
 */
#include "ui/Selection.h"

#include <limits>

#include "quonda/common/Bounds3D.h"
#include "quonda/common/mutable/Mutable.h"
#include "quonda/renderer/Color.h"
#include "quonda/renderer/Mat4.h"
#include "quonda/renderer/Point.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Reflect.h"
#include "world/objects/BaseObject.h"

using quonda::common::mutable_::Mutable;

namespace ui {

// A new record is not in the reset state: pos.x is -1 here, while reset makes it infinite.
Selection::Selection()
    : pos(rt::make<quonda::renderer::Point>(-1, 0, 0, 1)),
      bounds(rt::make<quonda::common::Bounds3D_Float>()),
      boundsTransform(rt::make<quonda::renderer::Mat4>()),
      color(rt::make<quonda::renderer::Color>(0, 0, 1, 0.3)),
      grid(rt::make<quonda::renderer::Color>(0, 0, 0, 0)),
      gridDir(rt::make<quonda::renderer::Point>(0, 0, 0, 1)) {
    bounds->max_x = bounds->max_y = bounds->max_z = -1;
}

namespace {

// A script may have stored null (or a value of another class, which stores null) in one of
// the record's parts: the reset gives it a new one to put the defaults into.
template <class T>
T& partOf(rt::Ref<T>& field) {
    if (!field) field = rt::make<T>();
    return *field;
}

}  // namespace

void Selection::reset() {
    // A replacement needs y, z and w from here, because only x is written below.
    if (!pos) pos = rt::make<quonda::renderer::Point>(0, 0, 0, 1);
    pos->x = std::numeric_limits<double>::infinity();
    quonda::common::Bounds3D_Float& box = partOf(bounds);
    // Taking in a cell from 5 to 6 gives min(100000, 5) = 5 and max(-100000, 6) = 6. This holds
    // only for coordinates within 100000 of the origin.
    box.min_x = box.min_y = box.min_z = 100000;
    box.max_x = box.max_y = box.max_z = -100000;
    object = rt::Dynamic();
    partOf(color).set(0, 0, 1, 0.3);
    flags = 0;
    partOf(grid).set(0, 0, 0, 0);
    if (!gridDir) gridDir = rt::make<quonda::renderer::Point>();
    gridDir->set(0, 0, 0, 1);
    // Texts last until the next reset, so they have to be given again after each one.
    actionTooltip = altTooltip = rotateTooltip = centerTooltip = nullptr;
    warning = nullptr;
    partOf(boundsTransform).identity();
}

void Selection::setTooltips(const rt::Ref<Mutable>& action, const rt::Ref<Mutable>& alt, const rt::Ref<Mutable>& rotate,
                            const rt::Ref<Mutable>& center) {
    // All four are replaced together; passing null removes that tooltip.
    actionTooltip = action;
    altTooltip = alt;
    rotateTooltip = rotate;
    centerTooltip = center;
}

void Selection::setObject(const rt::Dynamic& value) {
    object = value.as<world::BaseObject>() ? value : rt::Dynamic();
}

void Selection::reflect(rt::ClassBuilder<Selection>& c) {
    using S = Selection;
    // Only "object" goes through accessors, which is how its class check also applies to scripts.
    c.name("ui.Selection")
        .ctor<>()
        .field("pos", &S::pos)
        .field("bounds", &S::bounds)
        .field("boundsTransform", &S::boundsTransform)
        .computedField("object", &S::getObject, &S::setObject)
        .field("color", &S::color)
        .field("warning", &S::warning)
        .field("grid", &S::grid)
        .field("gridDir", &S::gridDir)
        .field("flags", &S::flags)
        .field("actionTooltip", &S::actionTooltip)
        .field("altTooltip", &S::altTooltip)
        .field("rotateTooltip", &S::rotateTooltip)
        .field("centerTooltip", &S::centerTooltip)
        .method("reset", &S::reset)
        .method("setTooltips", &S::setTooltips);
}

}  // namespace ui
