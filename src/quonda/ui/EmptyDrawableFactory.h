#pragma once

#include "runtime/Class.h"

namespace quonda::ui {

// The drawable factory for places where no skin is wanted: its drawables draw nothing.
class EmptyDrawableFactory : public rt::RefObj {
    RT_CLASS(EmptyDrawableFactory)
public:
    EmptyDrawableFactory() = default;
};

}  // namespace quonda::ui
