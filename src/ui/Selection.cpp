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

Selection::Selection()
    : pos(rt::make<quonda::renderer::Point>(-1, 0, 0, 1)),
      bounds(rt::make<quonda::common::Bounds3D_Float>()),
      boundsTransform(rt::make<quonda::renderer::Mat4>()),
      color(rt::make<quonda::renderer::Color>(0, 0, 1, 0.3)),
      grid(rt::make<quonda::renderer::Color>(0, 0, 0, 0)),
      gridDir(rt::make<quonda::renderer::Point>(0, 0, 0, 1)) {
    bounds->max_x = bounds->max_y = bounds->max_z = -1;
}

void Selection::reset() {
    pos->x = std::numeric_limits<double>::infinity();
    bounds->min_x = bounds->min_y = bounds->min_z = 100000;
    bounds->max_x = bounds->max_y = bounds->max_z = -100000;
    object = rt::Dynamic();
    color->set(0, 0, 1, 0.3);
    flags = 0;
    grid->set(0, 0, 0, 0);
    gridDir->set(0, 0, 0, 1);
    actionTooltip = altTooltip = rotateTooltip = centerTooltip = nullptr;
    warning = nullptr;
    boundsTransform->identity();
}

void Selection::setTooltips(const rt::Ref<Mutable>& action, const rt::Ref<Mutable>& alt, const rt::Ref<Mutable>& rotate,
                            const rt::Ref<Mutable>& center) {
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
