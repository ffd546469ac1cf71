#pragma once

#include "quonda/ui/DrawableFactory.h"
#include "runtime/Class.h"
#include "runtime/Dynamic.h"

namespace quonda::ui {

// The drawable factory for places where no skin is wanted: its drawables draw nothing but
// report the size asked for. Nothing is kept; every call makes a new drawable.
class EmptyDrawableFactory : public rt::RefObj, public DrawableFactory {
    RT_CLASS(EmptyDrawableFactory)
public:
    // The skin of windows and lists drawn without one, shared by all (scripts see it as the
    // game application's "no_ui" and may replace it).
    static rt::Dynamic none;

    EmptyDrawableFactory() = default;

    rt::Dynamic create(double width, double height) override;
};

}  // namespace quonda::ui
