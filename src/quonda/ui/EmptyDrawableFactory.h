#pragma once

#include "quonda/ui/DrawableFactory.h"
#include "runtime/Class.h"

namespace quonda::ui {

// The drawable factory for places where no skin is wanted: its drawables draw nothing but
// report the size asked for. Nothing is kept; every call makes a new drawable.
class EmptyDrawableFactory : public rt::RefObj, public DrawableFactory {
    RT_CLASS(EmptyDrawableFactory)
public:
    EmptyDrawableFactory() = default;

    rt::Dynamic create(double width, double height) override;
};

}  // namespace quonda::ui
