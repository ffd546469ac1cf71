#pragma once

#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// The look of point pips: the empty and the filled pip, the distance from one pip's left edge
// to the next, and two arrows for selectors. The drawables may be null.
class PointFactory : public rt::RefObj {
    RT_CLASS(PointFactory)
public:
    double spacing = 0;
    rt::Dynamic off;
    rt::Dynamic on;
    rt::Dynamic left;
    rt::Dynamic right;

    static rt::Ref<PointFactory>& DEFAULT();

    PointFactory(double spacing, rt::Dynamic off, rt::Dynamic on, rt::Dynamic left, rt::Dynamic right);

    // The shared skin of the tiles "point.off" and "point.on", 13 apart, made on first use; a
    // missing tile leaves its pip null.
    static rt::Ref<PointFactory> getDefault();
};

}  // namespace quonda::ui
